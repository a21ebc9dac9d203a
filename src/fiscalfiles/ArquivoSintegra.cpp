#include "fiscalfiles/ArquivoSintegra.h"

#include <utility>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "fiscalfiles/ArquivoNaPasta.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"
#include "services/Funcoes.h"

using fixos::CampoFixo;
using fixos::Codificacao;
using fixos::Quantia;
using fixos::RegistroFixo;
using fixos::ValorFixo;

namespace {

CampoFixo lit(int n, const char *texto)
{
    CampoFixo c;
    c.numero = n;
    c.largura = int(qstrlen(texto));
    c.codificacao = Codificacao::Literal;
    c.literal = QString::fromLatin1(texto);
    c.fonte = QStringLiteral("tipo");
    return c;
}

CampoFixo campo(int n, int largura, Codificacao cod, const QString &fonte, int decimais = 0)
{
    CampoFixo c;
    c.numero = n;
    c.largura = largura;
    c.codificacao = cod;
    c.fonte = fonte;
    c.decimais = decimais;
    return c;
}

// The published layout, field by field; every record is 126 characters wide.
QVector<RegistroFixo> registros()
{
    using C = Codificacao;
    QVector<RegistroFixo> r;
    r.append({QStringLiteral("10"),
              {lit(1, "10"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 14, C::Inscricao, QStringLiteral("inscrição estadual")),
               campo(4, 35, C::Texto, QStringLiteral("nome do contribuinte")),
               campo(5, 30, C::Texto, QStringLiteral("município")), campo(6, 2, C::Simples, QStringLiteral("UF")),
               campo(7, 10, C::Zeros, QStringLiteral("fax")),
               campo(8, 8, C::DataCompacta, QStringLiteral("data inicial")),
               campo(9, 8, C::DataCompacta, QStringLiteral("data final")), lit(10, "3"), lit(11, "3"), lit(12, "1")}});
    r.append({QStringLiteral("11"),
              {lit(1, "11"), campo(2, 34, C::Texto, QStringLiteral("logradouro")),
               campo(3, 5, C::Zeros, QStringLiteral("número")), campo(4, 22, C::Texto, QStringLiteral("complemento")),
               campo(5, 15, C::Texto, QStringLiteral("bairro")), campo(6, 8, C::Zeros, QStringLiteral("CEP")),
               campo(7, 28, C::Texto, QStringLiteral("contato")), campo(8, 12, C::Zeros, QStringLiteral("telefone"))}});
    r.append({QStringLiteral("50"),
              {lit(1, "50"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 14, C::Inscricao, QStringLiteral("inscrição estadual")),
               campo(4, 8, C::DataCompacta, QStringLiteral("data")), campo(5, 2, C::Simples, QStringLiteral("UF")),
               campo(6, 2, C::Zeros, QStringLiteral("modelo")), campo(7, 3, C::Simples, QStringLiteral("série")),
               campo(8, 6, C::Numero, QStringLiteral("número")), campo(9, 4, C::Zeros, QStringLiteral("CFOP")),
               campo(10, 1, C::Simples, QStringLiteral("emitente")),
               campo(11, 13, C::ValorSemPonto, QStringLiteral("valor total"), 2),
               campo(12, 13, C::ValorSemPonto, QStringLiteral("base de cálculo do ICMS"), 2),
               campo(13, 13, C::ValorSemPonto, QStringLiteral("valor do ICMS"), 2),
               campo(14, 13, C::ValorSemPonto, QStringLiteral("isenta ou não tributada"), 2),
               campo(15, 13, C::ValorSemPonto, QStringLiteral("outras"), 2),
               campo(16, 4, C::ValorSemPonto, QStringLiteral("alíquota do ICMS"), 2),
               campo(17, 1, C::Simples, QStringLiteral("situação"))}});
    r.append({QStringLiteral("51"),
              {lit(1, "51"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 14, C::Inscricao, QStringLiteral("inscrição estadual")),
               campo(4, 8, C::DataCompacta, QStringLiteral("data")), campo(5, 2, C::Simples, QStringLiteral("UF")),
               campo(6, 3, C::Simples, QStringLiteral("série")), campo(7, 6, C::Numero, QStringLiteral("número")),
               campo(8, 4, C::Zeros, QStringLiteral("CFOP")),
               campo(9, 13, C::ValorSemPonto, QStringLiteral("valor total"), 2),
               campo(10, 13, C::ValorSemPonto, QStringLiteral("valor do IPI"), 2),
               campo(11, 13, C::ValorSemPonto, QStringLiteral("isenta ou não tributada - IPI"), 2),
               campo(12, 13, C::ValorSemPonto, QStringLiteral("outras - IPI"), 2),
               campo(13, 20, C::Simples, QStringLiteral("brancos")), campo(14, 1, C::Simples, QStringLiteral("situação"))}});
    r.append({QStringLiteral("53"),
              {lit(1, "53"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 14, C::Inscricao, QStringLiteral("inscrição estadual")),
               campo(4, 8, C::DataCompacta, QStringLiteral("data")), campo(5, 2, C::Simples, QStringLiteral("UF")),
               campo(6, 2, C::Zeros, QStringLiteral("modelo")), campo(7, 3, C::Simples, QStringLiteral("série")),
               campo(8, 6, C::Numero, QStringLiteral("número")), campo(9, 4, C::Zeros, QStringLiteral("CFOP")),
               campo(10, 1, C::Simples, QStringLiteral("emitente")),
               campo(11, 13, C::ValorSemPonto, QStringLiteral("base de cálculo do ICMS ST"), 2),
               campo(12, 13, C::ValorSemPonto, QStringLiteral("ICMS retido"), 2),
               campo(13, 13, C::ValorSemPonto, QStringLiteral("despesas acessórias"), 2),
               campo(14, 1, C::Simples, QStringLiteral("situação")),
               campo(15, 1, C::Simples, QStringLiteral("código da antecipação")),
               campo(16, 29, C::Simples, QStringLiteral("brancos"))}});
    r.append({QStringLiteral("54"),
              {lit(1, "54"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 2, C::Zeros, QStringLiteral("modelo")), campo(4, 3, C::Simples, QStringLiteral("série")),
               campo(5, 6, C::Numero, QStringLiteral("número")), campo(6, 4, C::Zeros, QStringLiteral("CFOP")),
               campo(7, 3, C::TextoInteiro, QStringLiteral("CST")),
               campo(8, 3, C::Numero, QStringLiteral("número do item")),
               campo(9, 14, C::TextoInteiro, QStringLiteral("código do produto")),
               campo(10, 11, C::ValorSemPonto, QStringLiteral("quantidade"), 3),
               campo(11, 12, C::ValorSemPonto, QStringLiteral("valor do produto"), 2),
               campo(12, 12, C::ValorSemPonto, QStringLiteral("valor do desconto"), 2),
               campo(13, 12, C::ValorSemPonto, QStringLiteral("base de cálculo do ICMS"), 2),
               campo(14, 12, C::ValorSemPonto, QStringLiteral("base de cálculo do ICMS ST"), 2),
               campo(15, 12, C::ValorSemPonto, QStringLiteral("valor do IPI"), 2),
               campo(16, 4, C::ValorSemPonto, QStringLiteral("alíquota do ICMS"), 2)}});
    r.append({QStringLiteral("74"),
              {lit(1, "74"), campo(2, 8, C::DataCompacta, QStringLiteral("data do inventário")),
               campo(3, 14, C::TextoInteiro, QStringLiteral("código do produto")),
               campo(4, 13, C::ValorSemPonto, QStringLiteral("quantidade"), 3),
               campo(5, 13, C::ValorSemPonto, QStringLiteral("valor do produto"), 2), lit(6, "1"),
               campo(7, 14, C::Zeros, QStringLiteral("CNPJ do possuidor")),
               campo(8, 14, C::Simples, QStringLiteral("inscrição estadual do possuidor")),
               campo(9, 2, C::Simples, QStringLiteral("UF")), campo(10, 45, C::Simples, QStringLiteral("brancos"))}});
    r.append({QStringLiteral("75"),
              {lit(1, "75"), campo(2, 8, C::DataCompacta, QStringLiteral("data inicial")),
               campo(3, 8, C::DataCompacta, QStringLiteral("data final")),
               campo(4, 14, C::TextoInteiro, QStringLiteral("código do produto")),
               campo(5, 8, C::Digitos, QStringLiteral("NCM")), campo(6, 53, C::Texto, QStringLiteral("descrição")),
               campo(7, 6, C::Simples, QStringLiteral("unidade")),
               campo(8, 5, C::ValorSemPonto, QStringLiteral("alíquota do IPI"), 2),
               campo(9, 4, C::ValorSemPonto, QStringLiteral("alíquota do ICMS"), 2),
               campo(10, 5, C::ValorSemPonto, QStringLiteral("redução da base do ICMS"), 2),
               campo(11, 13, C::ValorSemPonto, QStringLiteral("base de cálculo do ICMS ST"), 2)}});
    r.append({QStringLiteral("90"),
              {lit(1, "90"), campo(2, 14, C::Zeros, QStringLiteral("CNPJ")),
               campo(3, 14, C::Inscricao, QStringLiteral("inscrição estadual")),
               campo(4, 2, C::Zeros, QStringLiteral("tipo a totalizar")),
               campo(5, 8, C::Numero, QStringLiteral("total de registros")),
               campo(6, 85, C::Simples, QStringLiteral("brancos")),
               campo(7, 1, C::Numero, QStringLiteral("número de registros 90"))}});
    return r;
}

QString digitosDe(const QVariant &v)
{
    QString d;
    for (const QChar c : v.toString())
        if (c.isDigit())
            d += c;
    return d;
}

QString texto(const QVariant &v) { return v.toString().trimmed(); }

Decimal decimal(const QVariant &v, int escala)
{
    if (v.isNull())
        return Decimal::fromUnits(0, escala);
    return Decimal::fromVariant(v).value_or(Decimal::fromDouble(v.toDouble(), escala));
}

Quantia quantia(const QVariant &v, int escala) { return Quantia{decimal(v, escala).rounded(escala).units(), escala}; }

// A statement's rows read to their end: a fetch that fails ends next() as the last row would,
// so the error is looked for after the loop.
void confereLeitura(const QSqlQuery &q)
{
    if (q.lastError().isValid())
        throw DbError(q.lastError(), q.lastQuery());
}

// A family of notes as the file reads it: its header and items, how they join, and the
// expressions of each column. `h` is the header, `i` the item, `p` what a family joins besides.
struct Familia
{
    const char *tag;
    const char *de;        ///< FROM ... JOIN ... (aliases h, i)
    const char *onde;      ///< the family's own conditions (issued or cancelled, printed or sent)
    const char *data;      ///< the date that places the note in the period
    const char *numero;
    const char *serie;
    const char *modelo;    ///< "55" for an NF-e, "01" for a paper note
    const char *cnpj;
    const char *inscricao;
    const char *uf;
    const char *emitente;  ///< "P" own note, "T" a third party's
    const char *cfop;      ///< of the item (or of the note when its items have none)
    const char *aliquota;
    const char *total;     ///< the item's share of the note's total
    const char *basIcm;
    const char *totIcm;
    const char *isenta;
    const char *ipi;
    const char *cancelada; ///< a condition true for a cancelled note
    const char *item;      ///< item number
    const char *quantidade;
    const char *valor;     ///< the line's product value
    const char *basSub;
    const char *tipOpe;    ///< the family's word in the preview
    const char *tipNot;
    const char *codDes;    ///< the client (or, for an RMA note, the supplier)
    const char *totSub = "i.TOTSUB"; ///< the substitution tax withheld (basSub's)
};

// The issue condition of a family that has paper and NF-e notes.
#define QV_EMITIDA(h) "((" h ".FLGNFE = 'Sim' AND " h ".ENVNFE = 'Sim') OR (COALESCE(" h ".FLGNFE, 'Nao') <> 'Sim' AND " h ".FLGIMP = 'Sim'))"

// The client's CNPJ or state registration as the note holds it, else the client's own (FinCli,
// or the RMA note's supplier FinFor, joined as c): the notes keep the registration only where the NF-e data editor typed one (a
// note the customer issued keeps neither), and the NF-e request takes the client's the same way;
// a client is never "ISENTO" (or its CNPJ zeros) only because its note left the column blank.
#define QV_DO_CLIENTE(h, col) "COALESCE(NULLIF(TRIM(" h "." col "), ''), c." col ")"

// An item's share of its note's total: its goods less their discount (`liquido`), its IPI and
// substitution tax, and its shares of the freight, insurance and other expenses as the NF-e
// request sends them (the NF-e data editor corrects those, not the paper road's own shares).
#define QV_PARTE_DO_ITEM(liquido) \
    "COALESCE(" liquido ", 0) + COALESCE(i.TOTIPI, 0) + COALESCE(i.TOTSUB, 0) + COALESCE(i.TOTFRT, 0)" \
    " + COALESCE(i.TOTSEG, 0) + COALESCE(i.TOTOUTDESP, 0)"

// The first line of a note the customer issued, which carries what only its header holds.
#define QV_PRIMEIRO_ITEM_CLIENTE \
    "i.SEQGE2 = (SELECT MIN(x.SEQGE2) FROM FatDc2 x WHERE x.CODEMP = h.CODEMP AND x.DTEGER = h.DTEGER" \
    " AND x.NUMGER = h.NUMGER)"

const Familia kFamilias[] = {
    {"FP",
     "FatPed h JOIN FatPe2 i ON i.CODEMP = h.CODEMP AND i.DTERES = h.DTERES AND i.NUMRES = h.NUMRES"
     " AND i.SEQLIB = h.SEQLIB AND i.SEQFAT = h.SEQFAT LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI",
     "h.SITFAT IN ('Faturado', 'Devolvido', 'Cancelado') AND " QV_EMITIDA("h"),
     "h.DTEFAT", "h.NRONFS", "'1'", "IIF(h.FLGNFE = 'Sim', '55', '01')", QV_DO_CLIENTE("h", "CGCCLI"),
     QV_DO_CLIENTE("h", "INSCLI"), "h.UFEFAT", "'P'",
     "i.CODCFO", "i.ICMPE2", QV_PARTE_DO_ITEM("i.LIQPE2"), "i.BASICM", "i.TOTICM", "i.TOTDSR", "i.TOTIPI",
     "h.SITFAT = 'Cancelado'", "i.SEQPE2", "i.QTPPE2", "i.TOTPE2", "i.BASSUB", "Vendas", "h.TIPPFA", "h.CODCLI"},
    {"FG",
     "FatGer h JOIN FatGe2 i ON i.CODEMP = h.CODEMP AND i.DTEGER = h.DTEGER AND i.NUMGER = h.NUMGER"
     " LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI",
     "h.SITGER IN ('Faturado', 'Cancelado') AND " QV_EMITIDA("h"), "h.DTEFAT", "h.NRONFS", "'1'",
     "IIF(h.FLGNFE = 'Sim', '55', '01')", QV_DO_CLIENTE("h", "CGCCLI"), QV_DO_CLIENTE("h", "INSCLI"), "h.UFEGER",
     "'P'", "i.CODCFO", "i.ICMGE2",
     QV_PARTE_DO_ITEM("i.TOTITE") " + COALESCE(i.VLRIMPII, 0)", "i.BASICM", "i.TOTICM", "0", "i.TOTIPI",
     "h.SITGER = 'Cancelado'", "i.SEQGE2", "i.QTPGE2",
     "i.TOTITE", "i.BASSUB", "Generica", "h.TIPPFA", "h.CODCLI"},
    // The supplier's CNPJ and registration as typed in the note's delivery place, else the
    // supplier's own (FinFor joined as c). The quantity is the one sent (QTPNF2); QTDNF2 is what
    // the supplier received back later. The note's freight, insurance and other expenses are
    // the header's alone (its items hold no share): they go with its first item, so that the
    // note's lines add up to its total.
    {"CP",
     "CmpNfs h JOIN CmpNf2 i ON i.CODEMP = h.CODEMP AND i.DTENFS = h.DTENFS AND i.SEQNFS = h.SEQNFS"
     " LEFT JOIN FinFor c ON c.CODFOR = h.CODFOR",
     "h.SITNFS IN ('Concluido', 'Faturado', 'Recebido', 'Recebido Parcialmente', 'Saldo Nao Atendido', 'Cancelado')"
     " AND ((h.FLGNFE = 'Sim' AND h.ENVNFE = 'Sim') OR (COALESCE(h.FLGNFE, 'Nao') <> 'Sim' AND h.FLGIMP = 'Sim'))",
     "h.DTEFAT", "h.NRONFS", "'1'", "IIF(h.FLGNFE = 'Sim', '55', '01')", QV_DO_CLIENTE("h", "CGCFOR"),
     QV_DO_CLIENTE("h", "INSFOR"), "h.UFENFS", "'P'",
     "i.CODCFO", "i.ICMNF2",
     "i.TOTITE + COALESCE(i.TOTIPI, 0) + COALESCE(i.TOTSUB, 0)"
     " + IIF(i.SEQNF2 = (SELECT MIN(x.SEQNF2) FROM CmpNf2 x WHERE x.CODEMP = h.CODEMP AND x.DTENFS = h.DTENFS"
     " AND x.SEQNFS = h.SEQNFS), COALESCE(h.TOTFRT, 0) + COALESCE(h.TOTSEG, 0) + COALESCE(h.TOTDES, 0), 0)", "i.BASICM", "i.TOTICM", "0", "i.TOTIPI", "h.SITNFS = 'Cancelado'", "i.SEQNF2",
     "i.QTPNF2", "i.TOTITE", "i.BASSUB", "RMA", "h.TIPPFA", "h.CODFOR"},
    // Notes the customer issued: a third party's note, with its own series. An item's share of
    // the note's total is its goods and its IPI; the freight, insurance, other expenses and
    // substitution tax typed from the customer's document (its items hold none of them) are
    // the header's alone and go with its first item, so that the note's lines add up to the
    // total printed on it; its substitution base and tax are declared there too.
    {"FC",
     "FatDCl h JOIN FatDc2 i ON i.CODEMP = h.CODEMP AND i.DTEGER = h.DTEGER AND i.NUMGER = h.NUMGER"
     " LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI",
     "h.SITGER IN ('Faturado', 'Cancelado') AND h.FLGSIN = 'Sim'", "h.DTEFAT", "h.NRONFS", "h.SERNOT", "'01'",
     QV_DO_CLIENTE("h", "CGCCLI"), QV_DO_CLIENTE("h", "INSCLI"), "h.UFEGER", "'T'", "h.CODCF1", "i.ICMGE2",
     "COALESCE(i.TOTGE2, 0) + COALESCE(i.TOTIPI, 0)"
     " + IIF(" QV_PRIMEIRO_ITEM_CLIENTE ", COALESCE(h.TOTFRT, 0) + COALESCE(h.TOTSEG, 0) + COALESCE(h.TOTDES, 0)"
     " + COALESCE(h.TOTSU1, 0), 0)",
     "i.BASICM", "i.TOTICM", "i.TOTDSR",
     "i.TOTIPI", "h.SITGER = 'Cancelado'", "i.SEQGE2", "i.QTPGE2", "i.TOTITE",
     "IIF(" QV_PRIMEIRO_ITEM_CLIENTE ", h.BASSU1, 0)", "Nota Emitida pelo Cliente", "h.TIPPFA", "h.CODCLI",
     "IIF(" QV_PRIMEIRO_ITEM_CLIENTE ", h.TOTSU1, 0)"},
    // Returns with their own paper entry note; an NF-e return's entry note is an other-type note
    // (NUMGER), written there. The client's identity is the invoice's. Its lines are the items
    // returned, at the quantity returned (ULTQTD): the invoice's other items stay on the return
    // at 0, with the invoice's quantity, and are no lines of the entry note. The charges typed
    // on the entry note (freight, insurance, other expenses, less its discount) are the header's
    // alone and go with its first line returned, so that its lines add up to its total. Its
    // ICMS base and value are the items' own, as the note sums and prints them (a sale's
    // discount leaves the base the invoice charged below the goods' value).
    {"FD",
     "FatDev h JOIN FatDv2 i ON i.CODEMP = h.CODEMP AND i.DTERES = h.DTERES AND i.NUMRES = h.NUMRES"
     " AND i.SEQLIB = h.SEQLIB AND i.SEQFAT = h.SEQFAT AND i.SEQDEV = h.SEQDEV AND COALESCE(i.ULTQTD, 0) > 0"
     " JOIN FatPed p ON p.CODEMP = h.CODEMP AND p.DTERES = h.DTERES AND p.NUMRES = h.NUMRES"
     " AND p.SEQLIB = h.SEQLIB AND p.SEQFAT = h.SEQFAT LEFT JOIN FinCli c ON c.CODCLI = p.CODCLI",
     "h.SITDEV IN ('Devolvido', 'Cancelado') AND h.FLGIMP = 'Sim' AND COALESCE(h.NUMGER, 0) = 0", "h.DTEDEV",
     "h.NRONFS", "'1'", "'01'", QV_DO_CLIENTE("p", "CGCCLI"), QV_DO_CLIENTE("p", "INSCLI"), "h.UFEDEV", "'P'",
     "h.CODCF1", "i.ICMDV2",
     "i.TOTDV2 + COALESCE(i.TOTIPI, 0) + COALESCE(i.TOTSUB, 0)"
     " + IIF(i.SEQDV2 = (SELECT MIN(x.SEQDV2) FROM FatDv2 x WHERE x.CODEMP = h.CODEMP AND x.DTERES = h.DTERES"
     " AND x.NUMRES = h.NUMRES AND x.SEQLIB = h.SEQLIB AND x.SEQFAT = h.SEQFAT AND x.SEQDEV = h.SEQDEV"
     " AND COALESCE(x.ULTQTD, 0) > 0), COALESCE(h.TOTFRT, 0) + COALESCE(h.TOTSEG, 0) + COALESCE(h.TOTDES, 0)"
     " + COALESCE(h.TOTOUTDESP, 0) - COALESCE(h.TOTDESCINC, 0), 0)",
     "i.BASICM", "i.TOTICM", "i.TOTDSR", "i.TOTIPI",
     "h.SITDEV = 'Cancelado'", "i.SEQDV2", "i.ULTQTD", "i.TOTDV2", "i.BASSUB", "Devolucoes", "'Entrada'", "h.CODCLI"},
    // Purchases: the supplier's note (a third party's), closed by the buying side, with the
    // supplier's identity; its own series and model. An item without a CFOP takes the entry's.
    {"CE",
     "CmpEnt h JOIN CmpEn2 i ON i.CODEMP = h.CODEMP AND i.DTEENT = h.DTEENT AND i.NUMENT = h.NUMENT"
     " LEFT JOIN FinFor f ON f.CODFOR = h.CODFOR",
     "h.SITENT = 'Concluida' AND h.CODTIP < 3 AND COALESCE(h.FLGSIN, 'Sim') = 'Sim'", "h.DTEENT", "h.NUMDOC",
     "h.SERNOT", "COALESCE(h.MODDOC, '01')", "f.CGCFOR", "f.INSFOR", "COALESCE(h.UFEENT, f.SIGUFE)", "'T'",
     "COALESCE(i.CODCFO, h.CODCFO)", "i.ICMEN2", "i.TOTGE2", "i.BASICM", "i.TOTICM", "i.TOTDES", "i.TOTIPI",
     "h.SITENT = 'Cancelada'", "i.SEQEN2", "i.QTDEN2", "i.TOTEN2", "i.BASSUB", "Compras", "h.TIPPFA", "h.CODFOR"},
    // Store-front notes, paper or NF-e, issued or cancelled, with the client as written on the note.
    {"LJ", "LojFat h JOIN LojFa2 i ON i.ID_LOJFAT = h.ID_LOJFAT",
     "h.SITFAT IN ('Faturado', 'Cancelado') AND " QV_EMITIDA("h"), "h.DTEFAT", "h.NRONFS", "'1'",
     "IIF(h.FLGNFE = 'Sim', '55', '01')", "h.CGCCLI", "h.INSCLI", "h.UFEFAT", "'P'", "i.CODCFO", "i.ICMPE2",
     "i.TOTGE2", "i.BASICM", "i.TOTICM", "i.TOTDSR", "i.TOTIPI", "h.SITFAT = 'Cancelado'", "i.SEQPE2", "i.QTPPE2",
     "i.TOTPE2", "i.BASSUB", "Loja", "h.TIPPFA", "h.CODCLI"},
};

QString condicoes(const Familia &f)
{
    return QStringLiteral(" WHERE h.CODEMP = :EMP AND %1 >= :INI AND %1 <= :FIM AND %2 > 0 AND %2 < 1000000 AND %3")
        .arg(QLatin1String(f.data), QLatin1String(f.numero), QLatin1String(f.onde));
}

// Records 50 and 51: one row per note, CFOP and rate, with the items' sums. UNION ALL: two
// notes alike are two rows.
QString consultaNotas()
{
    QStringList partes;
    for (const Familia &f : kFamilias) {
        const QString cfop = QStringLiteral("CAST(COALESCE(%1, '') AS VARCHAR(15))").arg(QLatin1String(f.cfop));
        const QString aliquota = QStringLiteral("CAST(COALESCE(%1, 0) AS NUMERIC(9,2))").arg(QLatin1String(f.aliquota));
        const QString canc = QStringLiteral("IIF(%1, 'S', 'N')").arg(QLatin1String(f.cancelada));
        const auto soma = [](const char *e) { return QStringLiteral("SUM(COALESCE(%1, 0))").arg(QLatin1String(e)); };
        partes << QStringLiteral("SELECT CAST('%1' AS VARCHAR(2)) AS TAG, CAST(COALESCE(%2, '') AS VARCHAR(20)) AS CNPJ,"
                                 " CAST(COALESCE(%3, '') AS VARCHAR(20)) AS IE, %4 AS DATA,"
                                 " CAST(COALESCE(%5, '') AS VARCHAR(2)) AS UF, CAST(%6 AS VARCHAR(2)) AS MODELO,"
                                 " CAST(COALESCE(%7, '') AS VARCHAR(3)) AS SERIE, %8 AS NUMERO, %9 AS CFOP,"
                                 " CAST(%10 AS VARCHAR(1)) AS EMITENTE, %11 AS ALIQUOTA, CAST(%12 AS VARCHAR(1)) AS SIT,")
                      .arg(QLatin1String(f.tag), QLatin1String(f.cnpj), QLatin1String(f.inscricao), QLatin1String(f.data),
                           QLatin1String(f.uf), QLatin1String(f.modelo), QLatin1String(f.serie), QLatin1String(f.numero),
                           cfop)
                      .arg(QLatin1String(f.emitente), aliquota, canc)
                  + QStringLiteral(" %1 AS TOTAL, %2 AS BASICM, %3 AS TOTICM, %4 AS ISENTA, %5 AS IPI, %6 AS BASSUB,"
                                   " %7 AS TOTSUB FROM %8")
                        .arg(soma(f.total), soma(f.basIcm), soma(f.totIcm), soma(f.isenta), soma(f.ipi),
                             soma(f.basSub), soma(f.totSub), QLatin1String(f.de))
                  + condicoes(f) + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12");
    }
    return partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 4, 8, 1, 7, 9, 11");
}

// The preview: the rows of records 50 into FatSin under an opening's key, with the family's
// word, the cancelled mark, the note's type and its client or supplier.
QString insercaoPrevia()
{
    QStringList partes;
    for (const Familia &f : kFamilias) {
        const auto soma = [](const char *e) { return QStringLiteral("SUM(COALESCE(%1, 0))").arg(QLatin1String(e)); };
        partes << QStringLiteral("SELECT CAST(:SEQARQ AS VARCHAR(22)), CAST('%1' AS VARCHAR(30)), CAST(IIF(%2, 'Sim', 'Nao') AS VARCHAR(3)),"
                                 " CAST(COALESCE(%3, '') AS VARCHAR(3)), CAST(%4 AS VARCHAR(10)), %5, CAST(COALESCE(%6, '') AS VARCHAR(2)),"
                                 " CAST(COALESCE(%7, '') AS VARCHAR(15)), %8, %9,")
                      .arg(QLatin1String(f.tipOpe), QLatin1String(f.cancelada), QLatin1String(f.serie), QLatin1String(f.tipNot),
                           QLatin1String(f.data), QLatin1String(f.uf), QLatin1String(f.cfop), QLatin1String(f.codDes),
                           QLatin1String(f.numero))
                  + QStringLiteral(" CAST(%1 AS VARCHAR(2)), CAST(COALESCE(%2, 0) AS NUMERIC(9,2)), %3, %4, %5, %6 FROM %7")
                        .arg(QLatin1String(f.modelo), QLatin1String(f.aliquota), soma(f.total), soma(f.isenta),
                             soma(f.basIcm), soma(f.totIcm), QLatin1String(f.de))
                  + condicoes(f) + QStringLiteral(" GROUP BY 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12");
    }
    return QStringLiteral("INSERT INTO FatSin (SEQARQ, TIPOPE, FLGCAN, SERNOT, TIPNOT, DTEFAT, UFEFAT, CODCFO, CODDES, NRONFS,"
                          " MODNOT, PERICM, TOTNOT, TOTISE, BASICM, TOTICM) ")
        + partes.join(QStringLiteral(" UNION ALL "));
}

// Records 54: one row per item line.
QString consultaItens()
{
    QStringList partes;
    for (const Familia &f : kFamilias) {
        partes << QStringLiteral("SELECT CAST('%1' AS VARCHAR(2)) AS TAG, CAST(COALESCE(%2, '') AS VARCHAR(20)) AS CNPJ,"
                                 " CAST(%3 AS VARCHAR(2)) AS MODELO, CAST(COALESCE(%4, '') AS VARCHAR(3)) AS SERIE,"
                                 " %5 AS NUMERO, CAST(COALESCE(%6, '') AS VARCHAR(15)) AS CFOP,"
                                 " CAST(TRIM(COALESCE(i.CODST1, '')) || TRIM(COALESCE(i.CODST2, '')) AS VARCHAR(10)) AS CST,"
                                 " COALESCE(%7, 1) AS ITEM,"
                                 " CAST(TRIM(COALESCE(i.CODCLP, '')) || TRIM(COALESCE(i.CODGRU, '')) || TRIM(COALESCE(i.CODSUB, ''))"
                                 " || TRIM(COALESCE(i.CODPRO, '')) AS VARCHAR(40)) AS PRODUTO,")
                      .arg(QLatin1String(f.tag), QLatin1String(f.cnpj), QLatin1String(f.modelo), QLatin1String(f.serie),
                           QLatin1String(f.numero), QLatin1String(f.cfop), QLatin1String(f.item))
                  + QStringLiteral(" COALESCE(%1, 0) AS QTD, COALESCE(%2, 0) AS VALOR, COALESCE(%3, 0) AS BASICM,"
                                   " COALESCE(%4, 0) AS BASSUB, COALESCE(%5, 0) AS IPI, COALESCE(%6, 0) AS ALIQUOTA,"
                                   " %7 AS DATA FROM %8")
                        .arg(QLatin1String(f.quantidade), QLatin1String(f.valor), QLatin1String(f.basIcm),
                             QLatin1String(f.basSub), QLatin1String(f.ipi), QLatin1String(f.aliquota),
                             QLatin1String(f.data), QLatin1String(f.de))
                  + condicoes(f);
    }
    return partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 16, 5, 1, 4, 8");
}

class Montagem
{
public:
    Montagem(const Sintegra::Pedido &p, Sintegra::Resultado &r)
        : m_p(p), m_r(r), m_escritor(Sintegra::layout())
    {
    }

    QByteArray gera()
    {
        if (!m_p.inicio.isValid() || !m_p.fim.isValid() || m_p.fim < m_p.inicio)
            return falha(QStringLiteral("Período inválido."));
        if (!cabecalho())
            return {};
        if (!notas() || !itens() || !inventario() || !produtos() || !totais())
            return {};
        m_r.registros50 = m_escritor.quantos(QStringLiteral("50"));
        m_r.registros51 = m_escritor.quantos(QStringLiteral("51"));
        m_r.registros53 = m_escritor.quantos(QStringLiteral("53"));
        m_r.registros54 = m_escritor.quantos(QStringLiteral("54"));
        m_r.registros74 = m_escritor.quantos(QStringLiteral("74"));
        m_r.registros75 = m_escritor.quantos(QStringLiteral("75"));
        m_r.total = m_escritor.total();
        m_r.ok = true;
        return m_escritor.conteudo();
    }

private:
    QByteArray falha(const QString &erro)
    {
        m_r.ok = false;
        m_r.erro = erro;
        return {};
    }

    bool escreve(const char *codigo, const QVector<ValorFixo> &valores, const QString &onde)
    {
        // A note's CFOP (field 9 of records 50 and 53, 8 of 51, 6 of 54) has its four digits or the
        // line is refused: an empty one would be written as zeros.
        const int campoCfop = qstrcmp(codigo, "50") == 0 || qstrcmp(codigo, "53") == 0 ? 9
                              : qstrcmp(codigo, "51") == 0                           ? 8
                              : qstrcmp(codigo, "54") == 0                           ? 6
                                                                                     : 0;
        if (campoCfop > 0) {
            const QString *cfop = std::get_if<QString>(&valores.at(campoCfop - 1));
            if (!cfop || cfop->size() != 4) {
                falha(QStringLiteral("%1: CFOP (%2 campo %3): \"%4\" não tem os quatro algarismos do CFOP")
                          .arg(onde, QLatin1String(codigo))
                          .arg(campoCfop)
                          .arg(cfop ? *cfop : QString()));
                return false;
            }
        }
        QStringList erros;
        if (m_escritor.registro(*Sintegra::layout().registro(QLatin1String(codigo)), valores, erros))
            return true;
        falha(QStringLiteral("%1: %2").arg(onde, erros.join(QStringLiteral("; "))));
        return false;
    }

    QVariantMap parametros() const
    {
        return {{QStringLiteral("EMP"), m_p.codEmp}, {QStringLiteral("INI"), m_p.inicio}, {QStringLiteral("FIM"), m_p.fim}};
    }

    bool cabecalho()
    {
        QSqlQuery q = Database::exec(
            QStringLiteral("SELECT NOMEMP, CGCEMP, INSEMP, CIDEMP, SIGUFE, PRTEMP, FONEMP, TENEMP, ENDEMP, NUMEMP,"
                           " BAIEMP, CEPEMP, CONTATO FROM GerEmp WHERE CODEMP = :EMP"),
            {{QStringLiteral("EMP"), m_p.codEmp}});
        if (!q.next()) {
            falha(QStringLiteral("Empresa %1 não encontrada.").arg(m_p.codEmp));
            return false;
        }
        m_cnpj = digitosDe(q.value(1));
        m_inscricao = digitosDe(q.value(2));
        m_uf = texto(q.value(4));
        // The phone: the area code as a number, then the number's digits; its first ten digits.
        QString fone = digitosDe(q.value(6));
        const QString ddd = digitosDe(q.value(5));
        if (!ddd.isEmpty())
            fone = QString::number(ddd.toLongLong()) + fone;
        fone = fone.left(10);
        const QString tipo = texto(q.value(7));
        const QString rua = tipo.isEmpty() ? texto(q.value(8)) : tipo + u' ' + texto(q.value(8));
        const QString numero = digitosDe(q.value(9)).left(5);
        const QString onde = QStringLiteral("Empresa %1").arg(m_p.codEmp);
        return escreve("10",
                       {{}, m_cnpj, m_inscricao, texto(q.value(0)), texto(q.value(3)), m_uf, fone, m_p.inicio, m_p.fim,
                        {}, {}, {}},
                       onde)
            && escreve("11",
                       {{}, rua, numero, QString(), texto(q.value(10)), digitosDe(q.value(11)), texto(q.value(12)), fone},
                       onde);
    }

    static QString cfop4(const QVariant &v) { return digitosDe(v).left(4); }

    static QString nota(const QSqlQuery &q, int tag, int numero)
    {
        static const QHash<QString, QString> familias{{QStringLiteral("FP"), QStringLiteral("Nota fiscal")},
                                                      {QStringLiteral("FG"), QStringLiteral("Nota fiscal (outros tipos)")},
                                                      {QStringLiteral("CP"), QStringLiteral("Nota fiscal de RMA")},
                                                      {QStringLiteral("FC"), QStringLiteral("Nota emitida pelo cliente")},
                                                      {QStringLiteral("FD"), QStringLiteral("Nota de devolução")},
                                                      {QStringLiteral("CE"), QStringLiteral("Nota de compra")},
                                                      {QStringLiteral("LJ"), QStringLiteral("Nota fiscal de loja")}};
        return QStringLiteral("%1 %2").arg(familias.value(q.value(tag).toString()), q.value(numero).toString());
    }

    void etapa(const char *registros) const
    {
        if (m_p.etapa)
            m_p.etapa(QLatin1String(registros));
    }

    bool notas()
    {
        etapa("50");
        QSqlQuery q = Database::exec(consultaNotas(), parametros());
        // Record 51: the IPI of a note per CFOP (its rates summed), written after every 50.
        struct Ipi
        {
            QVector<ValorFixo> valores;
            QString onde;
            QString chave;
            qint64 total = 0;
            qint64 ipi = 0;
        };
        QVector<Ipi> ipis;
        // Record 53: the substitution tax of a note per CFOP (its rates summed), for the notes
        // that hold any, written after the 51.
        struct Substituicao
        {
            QVector<ValorFixo> valores;
            QString onde;
            QString chave;
            qint64 base = 0;
            qint64 retido = 0;
        };
        QVector<Substituicao> sts;
        while (q.next()) {
            const QString onde = nota(q, 0, 7);
            const QString cnpj = digitosDe(q.value(1));
            const QString ie = digitosDe(q.value(2));
            const QDate data = q.value(3).toDate();
            const QString cfop = cfop4(q.value(8));
            const Quantia total = quantia(q.value(12), 2);
            const Quantia ipi = quantia(q.value(16), 2);
            if (!escreve("50",
                         {{}, cnpj, ie, data, texto(q.value(4)), texto(q.value(5)), texto(q.value(6)),
                          qint64(q.value(7).toLongLong()), cfop, texto(q.value(9)), total, quantia(q.value(13), 2),
                          quantia(q.value(14), 2), quantia(q.value(15), 2), Quantia{0, 2}, quantia(q.value(10), 2),
                          texto(q.value(11))},
                         onde))
                return false;
            const QString chave = QStringList{q.value(0).toString(), cnpj, data.toString(Qt::ISODate), texto(q.value(6)),
                                              q.value(7).toString(), cfop, texto(q.value(11))}
                                      .join(u'|');
            const Quantia baseSt = quantia(q.value(17), 2);
            const Quantia retido = quantia(q.value(18), 2);
            if (baseSt.unidades != 0 || retido.unidades != 0) {
                if (sts.isEmpty() || sts.last().chave != chave) {
                    Substituicao n;
                    n.chave = chave;
                    n.onde = onde;
                    n.valores = {{}, cnpj, ie, data, texto(q.value(4)), texto(q.value(5)), texto(q.value(6)),
                                 qint64(q.value(7).toLongLong()), cfop, texto(q.value(9)), {}, {}, Quantia{0, 2},
                                 texto(q.value(11)), QString(), QString()};
                    sts.append(n);
                }
                sts.last().base += baseSt.unidades;
                sts.last().retido += retido.unidades;
            }
            // Every family but the purchases declares its IPI, the notes the customer issued too.
            if (q.value(0).toString() == QLatin1String("CE"))
                continue;
            if (ipis.isEmpty() || ipis.last().chave != chave) {
                Ipi n;
                n.chave = chave;
                n.onde = onde;
                n.valores = {{}, cnpj, ie, data, texto(q.value(4)), texto(q.value(6)), qint64(q.value(7).toLongLong()),
                             cfop, {}, {}, {}, Quantia{0, 2}, QString(), texto(q.value(11))};
                ipis.append(n);
            }
            Ipi &atual = ipis.last();
            atual.total += total.unidades;
            atual.ipi += ipi.unidades;
        }
        confereLeitura(q);
        etapa("51");
        for (Ipi &i : ipis) {
            i.valores[8] = Quantia{i.total, 2};
            i.valores[9] = Quantia{i.ipi, 2};
            i.valores[10] = Quantia{0, 2};
            if (!escreve("51", i.valores, i.onde))
                return false;
        }
        for (Substituicao &st : sts) {
            st.valores[10] = Quantia{st.base, 2};
            st.valores[11] = Quantia{st.retido, 2};
            if (!escreve("53", st.valores, st.onde))
                return false;
        }
        return true;
    }

    bool itens()
    {
        etapa("54");
        QSqlQuery q = Database::exec(consultaItens(), parametros());
        while (q.next()) {
            if (!escreve("54",
                         {{}, digitosDe(q.value(1)), texto(q.value(2)), texto(q.value(3)), qint64(q.value(4).toLongLong()),
                          cfop4(q.value(5)), texto(q.value(6)), qint64(q.value(7).toLongLong()), texto(q.value(8)),
                          quantia(q.value(9), 3), quantia(q.value(10), 2), Quantia{0, 2}, quantia(q.value(11), 2),
                          quantia(q.value(12), 2), quantia(q.value(13), 2), quantia(q.value(14), 2)},
                         nota(q, 0, 4) + QStringLiteral(", item ") + q.value(7).toString()))
                return false;
        }
        confereLeitura(q);
        return true;
    }

    bool inventario()
    {
        etapa("74");
        // The stock the company holds of each product (its own stock rows), valued at its cost.
        QSqlQuery q = Database::exec(
            QStringLiteral("SELECT TRIM(COALESCE(e.CODCLP, '')) || TRIM(COALESCE(e.CODGRU, '')) || TRIM(COALESCE(e.CODSUB, ''))"
                           " || TRIM(COALESCE(e.CODPRO, '')), COALESCE(e.QTDITE, 0), COALESCE(e.VB1ITE, 0)"
                           " FROM EstIte e WHERE e.CODEMP = :EMP AND COALESCE(e.QTDITE, 0) > 0 ORDER BY 1"),
            {{QStringLiteral("EMP"), m_p.codEmp}});
        while (q.next()) {
            const Decimal qtd = decimal(q.value(1), 4);
            const Decimal valor = qtd.multiplied(decimal(q.value(2), 4), 2);
            if (!escreve("74",
                         {{}, m_p.fim, texto(q.value(0)), quantia(q.value(1), 3), Quantia{valor.units(), 2}, {}, QString(),
                          QString(), m_uf, QString()},
                         QStringLiteral("Estoque do produto ") + texto(q.value(0))))
                return false;
        }
        confereLeitura(q);
        return true;
    }

    bool produtos()
    {
        etapa("75");
        QSqlQuery q = Database::exec(QStringLiteral(
            "SELECT TRIM(COALESCE(p.CODCLP, '')) || TRIM(COALESCE(p.CODGRU, '')) || TRIM(COALESCE(p.CODSUB, ''))"
            " || TRIM(COALESCE(p.CODPRO, '')), COALESCE(ips.CLSIPI, ipe.CLSIPI, p.CODNCM), p.DSCPRO, p.CODUNS,"
            " COALESCE(ips.PERIPI, ipe.PERIPI, 0), COALESCE(ics.PERICM, ice.PERICM, 0)"
            " FROM EstPro p"
            " LEFT JOIN EstIcm ics ON ics.CODICM = p.ICMSAI AND ics.TIPICM = 'Saida'"
            " LEFT JOIN EstIcm ice ON ice.CODICM = p.ICMENT AND ice.TIPICM = 'Entrada'"
            " LEFT JOIN EstIpi ips ON ips.CODIPI = p.IPISAI AND ips.TIPIPI = 'Saida'"
            " LEFT JOIN EstIpi ipe ON ipe.CODIPI = p.IPIENT AND ipe.TIPIPI = 'Entrada'"
            " ORDER BY 1"));
        while (q.next()) {
            const QString unidade = texto(q.value(3));
            // The description takes 52 characters at most: the field's last position stays blank.
            if (!escreve("75",
                         {{}, m_p.inicio, m_p.fim, texto(q.value(0)), digitosDe(q.value(1)).left(8),
                          texto(q.value(2)).left(52),
                          unidade.isEmpty() ? QStringLiteral("UN") : unidade, quantia(q.value(4), 2),
                          quantia(q.value(5), 2), Quantia{0, 2}, Quantia{0, 2}},
                         QStringLiteral("Produto ") + texto(q.value(0))))
                return false;
        }
        confereLeitura(q);
        return true;
    }

    // One line per record type: 50, 51, 54, 75 and 74 always, the products before the inventory
    // (eight zeros when the file has none), 53 when the file holds any; then the file's total
    // ("99"), this record's lines included.
    bool totais()
    {
        QStringList tipos;
        for (const char *t : {"50", "51", "53", "54", "75", "74"})
            if (qstrcmp(t, "53") != 0 || m_escritor.quantos(QLatin1String(t)) > 0)
                tipos << QString::fromLatin1(t);
        const qint64 linhas90 = tipos.size() + 1;
        const qint64 total = m_escritor.total() + linhas90;
        for (const QString &t : std::as_const(tipos)) {
            if (!escreve("90", {{}, m_cnpj, m_inscricao, t, m_escritor.quantos(t), QString(), linhas90},
                         QStringLiteral("Totais")))
                return false;
        }
        return escreve("90", {{}, m_cnpj, m_inscricao, QStringLiteral("99"), total, QString(), linhas90},
                       QStringLiteral("Totais"));
    }

    const Sintegra::Pedido &m_p;
    Sintegra::Resultado &m_r;
    fixos::EscritorFixo m_escritor;
    QString m_cnpj;
    QString m_inscricao;
    QString m_uf;
};

} // namespace

QStringList Sintegra::consultasDasNotas() { return {consultaNotas(), consultaItens()}; }

QString Sintegra::abre(int codUsu)
{
    const QString chave = GeraSeqArq();
    TransactionScope tr;
    Database::exec(QStringLiteral("EXECUTE PROCEDURE FATSIN_LIMPA"));
    Database::exec(QStringLiteral("INSERT INTO FatSinAbe (SEQARQ, CODUSU, CONEXAO, USUBCO)"
                                  " VALUES (:SEQARQ, :CODUSU, CURRENT_CONNECTION, CURRENT_USER)"),
                   {{QStringLiteral("SEQARQ"), chave}, {QStringLiteral("CODUSU"), codUsu}});
    tr.commit();
    return chave;
}

void Sintegra::esvazia(const QString &chave)
{
    TransactionScope tr;
    for (const char *t : {"FatSin", "FatGsi"})
        Database::exec(QStringLiteral("DELETE FROM %1 WHERE SEQARQ = :SEQARQ").arg(QLatin1String(t)),
                       {{QStringLiteral("SEQARQ"), chave}});
    tr.commit();
}

void Sintegra::encerra(const QString &chave)
{
    TransactionScope tr;
    for (const char *t : {"FatSin", "FatGsi", "FatSinAbe"})
        Database::exec(QStringLiteral("DELETE FROM %1 WHERE SEQARQ = :SEQARQ").arg(QLatin1String(t)),
                       {{QStringLiteral("SEQARQ"), chave}});
    Database::exec(QStringLiteral("EXECUTE PROCEDURE FATSIN_LIMPA"));
    tr.commit();
}

int Sintegra::seleciona(const QString &chave, const Pedido &p)
{
    TransactionScope tr;
    for (const char *t : {"FatSin", "FatGsi"})
        Database::exec(QStringLiteral("DELETE FROM %1 WHERE SEQARQ = :SEQARQ").arg(QLatin1String(t)),
                       {{QStringLiteral("SEQARQ"), chave}});
    const QVariantMap params{{QStringLiteral("SEQARQ"), chave}, {QStringLiteral("EMP"), p.codEmp},
                             {QStringLiteral("INI"), p.inicio}, {QStringLiteral("FIM"), p.fim}};
    Database::exec(insercaoPrevia(), params);
    // Condensed for the grid, with the client's (or the RMA supplier's) name.
    QSqlQuery q = Database::exec(
        QStringLiteral("INSERT INTO FatGsi (SEQARQ, NRONFS, SERNOT, TRBICM, TIPNOT, CODCFO, DTEFAT, UFEFAT, CODDES, NOMDES,"
                       " CGCDES, INSDES, FLGCAN, TIPOPE, MODNOT, PERICM, TOTNOT, TOTISE, BASICM, TOTICM)"
                       " SELECT s.SEQARQ, s.NRONFS, s.SERNOT, s.TRBICM, s.TIPNOT, s.CODCFO, s.DTEFAT, s.UFEFAT, s.CODDES,"
                       " COALESCE(s.NOMDES, IIF(s.TIPOPE IN ('RMA', 'Compras'), (SELECT f.NOMFOR FROM FinFor f WHERE f.CODFOR = s.CODDES),"
                       " (SELECT c.NOMCLI FROM FinCli c WHERE c.CODCLI = s.CODDES))),"
                       " s.CGCDES, s.INSDES, s.FLGCAN, s.TIPOPE, s.MODNOT, s.PERICM, SUM(s.TOTNOT), SUM(s.TOTISE),"
                       " SUM(s.BASICM), SUM(s.TOTICM) FROM FatSin s WHERE s.SEQARQ = :SEQARQ"
                       " GROUP BY s.SEQARQ, s.NRONFS, s.SERNOT, s.TRBICM, s.TIPNOT, s.CODCFO, s.DTEFAT, s.UFEFAT, s.CODDES,"
                       " s.NOMDES, s.CGCDES, s.INSDES, s.FLGCAN, s.TIPOPE, s.MODNOT, s.PERICM"),
        {{QStringLiteral("SEQARQ"), chave}});
    const int linhas = q.numRowsAffected();
    tr.commit();
    return linhas;
}

QString Sintegra::nomeArquivo(const QDate &inicio, const QDate &fim)
{
    return QStringLiteral("KT%1%2.TXT").arg(inicio.year(), 4, 10, QLatin1Char('0')).arg(fim.month(), 2, 10, QLatin1Char('0'));
}

const fixos::LayoutFixo &Sintegra::layout()
{
    static const fixos::LayoutFixo l(registros(), fixos::CodigoPagina::Windows1252);
    return l;
}

QByteArray Sintegra::gera(const Pedido &p, Resultado &r)
{
    r = Resultado{};
    return Montagem(p, r).gera();
}

Sintegra::Resultado Sintegra::grava(const Pedido &p, const QString &caminho)
{
    return ArquivoNaPasta::gravaComposto<Resultado>(caminho, [&p](Resultado &r) { return gera(p, r); });
}
