// GENERATED FILE - do not edit by hand.
// Generator: tools/gen_lunar_corrections.py with tools/GenLunarDigits.cpp
// Input: this program's own solvers (the full solar-longitude and elongation solvers
// against the low-precision formulas), built from:
//   calendar/Eph0.cpp sha256 a82852b6f22f0edd86f56275e86205f91a17cda3f4a64151e0d38d6e134010c1
//   calendar/Eph0Series.cpp sha256 137b2d13203917f1afb1267ec627874d6864925587b56ae16a94f660136a5a5c
//   calendar/Lunar.cpp sha256 616bce40be1529c8fb72794ad363d6134c95acf9c6144d94e3816b5aa5bd3c76
//   calendar/CivilDay.h sha256 a9f7dd986072522842a6916b777d0af1e0a7dc86e10cd36378018a627763afe1
//   tools/GenLunarDigits.cpp sha256 383bc6858154cb4ef2bdc564605e416d97be4ec54c34b562f5ced417cecd65be
// Regenerate: cmake --build <build> --target gen_lunar_digits &&
//   python3 tools/gen_lunar_corrections.py <build>/bin/gen_lunar_digits calendar/LunarCorrections.cpp
//
// One digit per event from the end of the fit tables to 1960: '0' none, '1' the event
// falls a day later than the low-precision formula says, '2' a day earlier; the day
// is the civil day in Beijing local mean time before 1929 and in UTC+8 from 1929 on.
#include "calendar/Lunar.h"

// 16598 digits, 711 characters compressed.
const char* const ShuoCorrPieces[] = {
    "sEmFscCtEqlFsF2BfFmFsCnEloFsFsFpEtFqDtAlC2FsDfoFsFlEsEiFAiDdBitD1CAoCA2EAsEAlF2FAAqCgFkEAeFkEAeEcEkD",
    "tFAoFfD2FqCgpAArBAAdDAcDAcEcFkFqcFmDlAAArFtgEAqBAAbEoBeDArAAaDAAqEtFqgBoAAAnBnEA1EeAAmF2E1BoDscqBAAq",
    "FAsDAnDiFAAoFAgDoqCgpBpBqFsEnEnDcBrDAgDtoFsDAnFsF1bAqFsDAnFsDfirFsCsAAAeAaFiBoDAAgmBA2F2CAnEoCgFkEAe",
    "DAcEcFAA2gBoFA2BbCrFsFAAAAngElAcEcFkEAtEAAkBcCAAAAAdDdBoAAaDAAqDoBbtCsBAA1BAAAAaqBtBmBronFeEpFsEAnlF",
    "AnDsEiaEA2BA2FbDltCgpFsAmFAAeEoFqFtEnDcCnFtBAnDiDsCqCtDmAfElqEA2FAlFAAAsBtgCqAAArtFsDAsEoFmEfDAcDAcA",
    "AtDAnFA2BApoDgCtBAAqgCaAAlEAAA2EsFtCArEAAqEeAAnF1D2EnpBtCgBoC1BoFqFqoBmtDAnDqDAeFiBAAmDrEtBqDAnFsFsD",
    "qpFqEmFsCeDtFlsCiFlFtoEpClEqCAnEpEmDmmE2EiFmFsFqEnEAcBqeCtFtEqsDAnCmBA2ErDAlDA1DAnCAAnFeAfBoEApFtBAA",
    "tFqAApDcCGJ",
};
const int ShuoCorrPieceCount = 8;

// 7567 digits, 218 characters compressed.
const char* const QiCorrPieces[] = {
    "CAAoEtFA2FA2DAAAAmBqDAA2FtAAAAAAAsFtDAA2CAqCA2FAArBAmFoEtDpCAAtBmAA2EAsDmDtCtDAlCAAqEArAApCAnAAlFtAo",
    "EAsDrDAAAAAAoBAqDAAqnEAsBAA2FAAAAAoFA2E2DAAqEAAsAAAAmDAAAArElDrEsElFAAApEAtFA2sBAAAAnBqFpEAAAAoCAmFm",
    "CAAAAAAAArDaDAAAG0",
};
const int QiCorrPieceCount = 3;
