#pragma once

#include <QDate>

/// The key of one note, whatever its kind. The kind's descriptor (TipoNota) names the columns
/// each field stands for; a kind uses the fields from the first on, as many as it has:
///  - commercial notes (FatPed): CodEmp, DteRes, NumRes, SeqLib, SeqFat (a release of an order,
///    PedLib, is the same key without SeqFat);
///  - returns (FatDev): the invoicing's key and SeqDev;
///  - other-type notes (FatGer): CodEmp, DteGer, NumGer;
///  - RMA notes (CmpNfs): CodEmp, DteNfs, SeqNfs;
///  - store-front notes (LojFat): ID_LOJFAT in `numRes`.
struct ChaveNota
{
    int codEmp = 0;
    QDate dteRes;   ///< the note's date column (DteRes, DteGer, DteNfs)
    int numRes = 0; ///< the note's number column (NumRes, NumGer, SeqNfs, ID_LOJFAT)
    int seqLib = 0;
    int seqFat = 0;
    int seqDev = 0;

    friend bool operator==(const ChaveNota &, const ChaveNota &) = default;
};
