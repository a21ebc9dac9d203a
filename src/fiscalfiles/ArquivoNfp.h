#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

/// The Nota Fiscal Paulista file of one company and period: the store-front notes printed in the
/// period, then the sales invoices printed in it ("Faturado", "Vendas", with instalments), each
/// a header record 20, a record 30 per
/// item, its totals 40, its transport 50 and its remarks 60, between the opening record 10 and
/// the counts 90. Fields end with "|" (the last of records 10 and 90 excepted), numbers take the
/// decimal comma, lines end with CR LF. The whole file is UTF-8, after its byte-order mark.
///
/// A text holding "|" would shift the fields after it: such a note is left out, and so is a
/// note whose billing pattern has no description; each one left out is named in `deixadas`.
namespace NotaFiscalPaulista {

struct Pedido
{
    int codEmp = 0;
    QDate inicio;
    QDate fim;
    QString ufEmpresa; ///< the logged company's state, for a client without one
};

struct Resultado
{
    bool ok = false;
    QString erro;
    int registros20 = 0;
    int registros30 = 0;
    int registros40 = 0;
    int registros50 = 0;
    int registros60 = 0;
    QStringList deixadas; ///< "Nota 1234: <why>" for each note left out
    int registros() const { return registros20 + registros30 + registros40 + registros50 + registros60; }
};

/// "NF" + day and month of the start + day and month of the end + ".TXT".
QString nomeArquivo(const QDate &inicio, const QDate &fim);
/// The notes the period holds for the file.
int conta(const Pedido &p);
/// Told after each note read, written or left out (the notes done so far), for a progress bar.
using PassoDaNota = std::function<void(int)>;
/// The file's bytes (database errors thrown as DbError).
QByteArray gera(const Pedido &p, Resultado &r, const PassoDaNota &aCadaNota = {});
/// Writes the file through a temporary file renamed when whole; a failure leaves no file.
Resultado grava(const Pedido &p, const QString &caminho, const PassoDaNota &aCadaNota = {});

} // namespace NotaFiscalPaulista
