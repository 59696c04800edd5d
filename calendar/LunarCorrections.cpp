// GENERATED FILE - do not edit by hand.
// Generator: tools/gen_lunar_corrections.py with tools/GenLunarDigits.cpp
// Input: this program's own solvers (the full solar-longitude and elongation solvers
// against the low-precision formulas), built from:
//   calendar/Eph0.cpp sha256 a82852b6f22f0edd86f56275e86205f91a17cda3f4a64151e0d38d6e134010c1
//   calendar/Eph0Series.cpp sha256 137b2d13203917f1afb1267ec627874d6864925587b56ae16a94f660136a5a5c
//   calendar/Lunar.cpp sha256 fbc3d0547e2ecc426d53efe3ae9dd53d52282edd2caa766af1ada92fc7d48b6d
//   tools/GenLunarDigits.cpp sha256 e5c77cd4ff3dde245ed6e9a54a63e4184d2cccd94eb4b589fa60167aab044f11
// Regenerate: cmake --build <build> --target gen_lunar_digits &&
//   python3 tools/gen_lunar_corrections.py <build>/bin/gen_lunar_digits calendar/LunarCorrections.cpp
//
// One digit per event from the end of the fit tables to 1960: '0' none, '1' the event
// falls a day later than the low-precision formula says, '2' a day earlier.
#include "calendar/Lunar.h"

// 16598 digits, 684 characters compressed.
const char* const ShuoCorrPieces[] = {
    "DtFscCtDqFsAeFkoFsCeDtoEpF1qAmAlC2FsDfoBpEiFAiDdBitD1FkFAAApBiEgDApF2FAAqCgFkEAeFkaFAeEcbFiBAiF1D2Bb",
    "pFAaCrDAAkEfDAcDAcEcFkEiFmCAAArFtgEAqBAAbEoBeDArgAAeFAAAtgBftAAAnBnCgDdEeBbAlDkDAcqAAAAnBAeFfFiFAAAc",
    "CtCgAtBqFsBpDcBrDAgDtoBA2FsF1bAqBA2FsDfirBpAAAeAaFiCcmFA1EAimbCAtF2EcAfCtCgFkEAeFkEAeEcFAA2gBoFA2BbC",
    "rDAAkEfDAcElAcEcFkcFArFbAAiBcFAAAAcEAbDfkFiCrBbFA1DAAqDoBbCqBAA1EAiBeFAAaE1qBtDicFAmEgaEmDAAdFAfaFiA",
    "nBA2FbCtCgpEAtFAAeEoFqDlDcBlEAeDtEgbDsCqCtDAkFkElCAAiFiCiFAAlBtgF1DrAAApBAAdDAcDAcCcFfBmDAnFA2BApoDg",
    "CtEAaCiCtgEafFfFAeBAAAeFmCAAAArEeBAiEeD2EnFeFfEoCgBoC1BoDoA2CAAAbFiDAAAsFAAiCtFsFsDqpD1FsFsCeDAcDtDs",
    "ClDAAmFAoCgFmFsFqBAeA1CtFtEnEAeFtAgFAcFnErDAlFAbFkCAAAgCtFeCcFfkEAAsFtBAAtFqAApDcCGJ",
};
const int ShuoCorrPieceCount = 7;

// 7567 digits, 156 characters compressed.
const char* const QiCorrPieces[] = {
    "EAAAeDAAAAAAAmDAAAAAiFAAAAAAbDoBAAeDAAcEAAtBnAAAAAAAAAAAAAAAAAAAA1EAAAAAAAAAAAaEA1BAAAAAAdEAkBAAAAAA",
    "AAAAAAAAAAAAqFAAAAAsAAAAAAAAAiAAgAAqBAAAAAAAAAAtDaDAAAG0",
};
const int QiCorrPieceCount = 2;
