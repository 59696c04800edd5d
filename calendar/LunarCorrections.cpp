// GENERATED FILE - do not edit by hand.
// Generator: tools/gen_lunar_corrections.py with tools/GenLunarDigits.cpp
// Input: this program's own solvers (the full solar-longitude and elongation solvers
// against the low-precision formulas), built from:
//   calendar/Eph0.cpp sha256 a82852b6f22f0edd86f56275e86205f91a17cda3f4a64151e0d38d6e134010c1
//   calendar/Eph0Series.cpp sha256 137b2d13203917f1afb1267ec627874d6864925587b56ae16a94f660136a5a5c
//   calendar/Lunar.h sha256 2c4922f97d49df0edf8cdfb669df3a261f3837cd58a26db1cef4973aa832ddfd
//   calendar/Lunar.cpp sha256 e49a3635d0115031373a83ef434d509e97b76fea1e8414fb44aec26e2d3911c2
//   calendar/CivilDay.h sha256 a9f7dd986072522842a6916b777d0af1e0a7dc86e10cd36378018a627763afe1
//   tools/GenLunarDigits.cpp sha256 60a9b4ec34d788e35540936da734165268e86594bde2e11a531fdc36ab6a67c2
// Regenerate: cmake --build <build> --target gen_lunar_digits &&
//   python3 tools/gen_lunar_corrections.py <build>/bin/gen_lunar_digits calendar/LunarCorrections.cpp
//
// One digit per event from the end of the fit tables to 1960: '0' none, '1' the event
// falls a day later than the low-precision formula says, '2' a day earlier; the day
// is the civil day in Beijing local mean time before 1929 and in UTC+8 from 1929 on.
#include "calendar/Lunar.h"

// 16598 digits, 712 characters compressed.
const char* const ShuoCorrPieces[] = {
    "sEmFscCtEqlFsF2BfFmFsCnEloFsFsFpEtFqDtAlC2FsDfoFsFlEsEiFAiDdBitD1CAoCA2EAsEAlF2FAAqCgFkEAeFkEAeEcEkD",
    "tC1DpFfD2FqCgpAArBAAdDAcDAcEcFkFqcFmDlAAArFtgEAqBAAbEoBeDArAAaDAAqEtFqgBoAAAnBnEA1EeAAmF2E1BoDscqBAA",
    "qFAsDAnDiFAAoFAgDoqCgpBpBqFsEnEnDcBrDAgDtoFsDAnFsF1bAqFsDAnFsDfirFsCsAAAeAaFiBoDAAgmBA2F2CAnEoCgFkEA",
    "eDAcEcFAA2gBoFA2BbCrFsFAAAAngElAcEcFkEAtEAAkBcCAAAAAdDdBoAAaDAAqDoBbtCsBAA1BAAAAaqBtBmBronFeEpFsEAnl",
    "FAnDsEiaEA2BA2FbDltCgpFsAmFAAeEoFqFtEnDcCnFtBAnDiDsCqCtDmAfElqEA2FAlFAAAsBtgCqAAArtFsDAsEoFmEfDAcDAc",
    "AAtDAnFA2BApoDgCtBAAqgCaAAlEAAA2EsFtCArEAAqEeAAnF1D2EnpBtCgBoC1BoFqFqoBmtDAnDqDAeFiBAAmDrEtBqDAnFsFs",
    "DqpFqEmFsCeDtFlsCiFlFtoEpClEqCAnEpEmDmmE2EiFmFsFqEnEAcBqeCtFtEqsDAnCmBA2ErDAlDA1DAnCAAnFeAfBoEApFtBA",
    "AtFqAApDcCGJ",
};
const int ShuoCorrPieceCount = 8;

// 7567 digits, 218 characters compressed.
const char* const QiCorrPieces[] = {
    "CAAoEtFA2FA2DAAAAmBqDAA2FtAAAAAAAsFtDAA2CAqCA2FAArBAmFoEtDpCAAtBmAA2EAsDmDtCtDAlCAAqEArAApCAnAAlFtAo",
    "EAsDrDAAAAAAoBAqDAAqnEAsBAA2FAAAAAoFA2E2DAAqEAAsAAAAmDAAAArElDrEsElFAAApEAtFA2sBAAAAnBqFpEAAAAoCAmFm",
    "CAAAAAAAArDaDAAAG0",
};
const int QiCorrPieceCount = 3;
