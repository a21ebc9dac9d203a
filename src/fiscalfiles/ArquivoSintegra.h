#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/files/RegistrosFixos.h"

/// The Sintegra magnetic file of one company and period: records 10 and 11 (the company), 50
/// (a note's values per CFOP and ICMS rate), 51 (its IPI per CFOP), 53 (its substitution tax per
/// CFOP, for the notes that hold any), 54 (each item line), 74 (the company's inventory at the
/// period's end), 75 (the products), and the totals 90; fixed lines of 126 characters in
/// Windows-1252, each ended by CR LF. No record 70: the system keeps no transport documents.
///
/// The notes come from every family: commercial invoices (paper and NF-e), other-type notes,
/// RMA notes, notes issued by the customer, returns with their own entry note (a return whose
/// entry note was made as an other-type note is written once, as that note), purchases (the
/// supplier's notes, as a third party's) and store-front notes. A paper note counts once
/// printed, an NF-e once sent; a cancelled one is written with status "S".
namespace Sintegra {

struct Pedido
{
    int codEmp = 0;
    QDate inicio;
    QDate fim;
    /// Told the records about to be written ("50", "51", "54", "74", "75"), for a progress line.
    std::function<void(const QString &registros)> etapa;
};

struct Resultado
{
    bool ok = false;
    QString erro;        ///< why no file was written (a refused value names the note and the field)
    qint64 registros50 = 0;
    qint64 registros51 = 0;
    qint64 registros53 = 0;
    qint64 registros54 = 0;
    qint64 registros74 = 0;
    qint64 registros75 = 0;
    qint64 total = 0;    ///< every line of the file, records 10, 11 and 90 included
};

/// "KT" + the start's year + the end's month + ".TXT".
QString nomeArquivo(const QDate &inicio, const QDate &fim);

/// The declared records of the file.
const fixos::LayoutFixo &layout();

/// The file's bytes; on a refused value or a missing company, an empty array and `r.erro`.
/// Database errors are thrown (DbError).
QByteArray gera(const Pedido &p, Resultado &r);

/// Writes the file at `caminho` through a temporary file renamed when whole: on any failure
/// (a refused value, a database error, a disk that cannot take it) no file is left and the
/// previous one, if any, stays as it was; `erro` says why.
Resultado grava(const Pedido &p, const QString &caminho);

/// The two statements over the note tables the file reads (records 50 and 51, then 54), with
/// their parameters :EMP, :INI and :FIM: for measuring the file against reading them bare.
QStringList consultasDasNotas();

/// The preview of the Sintegra window: an opening's work rows (FatSin, condensed in FatGsi)
/// under its own key, which the opening registers with its attachment. `abre` answers a new
/// key and removes the rows of openings that ended; `encerra` removes this key's rows and its
/// registration (and again those of ended openings); `esvazia` empties its rows.
QString abre(int codUsu);
void encerra(const QString &chave);
void esvazia(const QString &chave);
/// Replaces the key's rows by the notes of the period, one row per note, CFOP and ICMS rate,
/// as records 50 take them; answers the grid's rows. Every value is bound. Throws DbError.
int seleciona(const QString &chave, const Pedido &p);

} // namespace Sintegra
