/*
 * Turns the notes of a period into a fixed-width file for the accountant: an R1 line per selected
 * row, followed by R2 lines with its IPI classes. seleciona() copies the notes of one direction
 * into the work table FatEnv under a SEQARQ key, and gera() later reads those rows back, so the
 * selection has to run first. A row's MODENV ties both halves together: it names the entry of
 * fontes() that holds the statements for its rates, classes, terms and sent mark. Rules that vary
 * by direction, source or CFOP are data in regrasFixas(), applied in valoresR1(). gera() writes
 * and marks inside one transaction, then puts the file in place.
 */
#include "fiscalfiles/EnvioContabil.h"

#include <memory>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QVariantMap>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace EnvioContabil {

namespace {

using fixos::CampoFixo;
using fixos::Codificacao;
using fixos::Quantia;
using fixos::RegistroFixo;
using fixos::ValorFixo;

// ---------------------------------------------------------------- the records

CampoFixo literal(int n, const QString &texto)
{
    // The width comes from the text itself, so padding is part of the literal: "R2" followed by
    // eight spaces makes a field of ten.
    CampoFixo c;
    c.numero = n;
    c.largura = int(texto.size());
    c.codificacao = Codificacao::Literal;
    c.literal = texto;
    c.fonte = QStringLiteral("constante");
    return c;
}

// The number n is the field's position in the record. The lists built by valoresR1() and
// valoresR2() follow the same order, so a field added or moved here has to be added or moved there
// too.
CampoFixo campo(int n, int largura, Codificacao cod, const QString &fonte, int decimais = 0)
{
    CampoFixo c;
    c.numero = n;
    c.largura = largura;
    c.codificacao = cod;
    c.decimais = decimais;
    c.fonte = fonte;
    return c;
}

// Money fields share one shape, twelve positions with two decimals; the ICMS rate does not use
// this helper because it has six positions and four decimals.
CampoFixo valor(int n, const QString &fonte) { return campo(n, 12, Codificacao::ValorSemPonto, fonte, 2); }
// Twelve zeros match the width of valor(), so an amount that is never filled still takes the room
// of one.
CampoFixo zeros(int n) { return literal(n, QStringLiteral("000000000000")); }
CampoFixo brancos(int n, int largura) { return literal(n, QString(largura, u' ')); }

// The 58 fields add up to 595 characters: 47 up to the note's total, 270 in the five ICMS groups
// and 278 after them. Changing a width shifts everything to its right.
RegistroFixo registroR1()
{
    RegistroFixo r;
    r.codigo = QStringLiteral("R1");
    r.campos = {literal(1, QStringLiteral("R1")),
                campo(2, 2, Codificacao::DoisDigitos, QStringLiteral("Dia da emissão")),
                campo(3, 2, Codificacao::DoisDigitos, QStringLiteral("Mês da emissão")),
                campo(4, 2, Codificacao::DoisDigitos, QStringLiteral("Dia da emissão")),
                campo(5, 2, Codificacao::DoisDigitos, QStringLiteral("Mês da emissão")),
                brancos(6, 2),
                campo(7, 3, Codificacao::Simples, QStringLiteral("Espécie do documento")),
                campo(8, 3, Codificacao::Simples, QStringLiteral("Código do documento")),
                campo(9, 6, Codificacao::Numero, QStringLiteral("Número da nota")),
                campo(10, 6, Codificacao::Numero, QStringLiteral("Número da nota")),
                campo(11, 5, Codificacao::Simples, QStringLiteral("CFOP")),
                valor(12, QStringLiteral("Total da nota"))};
    // All five groups are declared whatever the note holds, because the fields after them must
    // stay at fixed positions; groups without a rate are filled with zeros by valoresR1().
    for (int g = 1; g <= 5; ++g) {
        const QString grupo = QStringLiteral(" (grupo %1 de ICMS)").arg(g);
        // Group 1 takes fields 13 to 17 and group 5 takes 33 to 37, which is why the fields after
        // the loop start at 38.
        const int n = 13 + 5 * (g - 1); // the group's first field
        r.campos << valor(n, QStringLiteral("Base de ICMS") + grupo)
                 << campo(n + 1, 6, Codificacao::ValorSemPonto, QStringLiteral("Alíquota de ICMS") + grupo, 4)
                 << valor(n + 2, QStringLiteral("Valor do ICMS") + grupo)
                 << valor(n + 3, QStringLiteral("Quarto valor") + grupo)
                 << valor(n + 4, QStringLiteral("Quinto valor") + grupo);
    }
    // Literals, zeros and blanks among these fields still count as positions: valoresR1() passes
    // an empty value for each of them, as it does for fields 40, 42, 43 and 47.
    r.campos << valor(38, QStringLiteral("Base de IPI")) << valor(39, QStringLiteral("Valor do IPI")) << zeros(40)
             << valor(41, QStringLiteral("Diferença da base de IPI")) << zeros(42) << zeros(43)
             << valor(44, QStringLiteral("Base da substituição tributária"))
             << valor(45, QStringLiteral("Total à vista")) << valor(46, QStringLiteral("Total a prazo")) << zeros(47)
             << literal(48, QStringLiteral("0")) << literal(49, QStringLiteral("00")) << literal(50, QStringLiteral("00"))
             << brancos(51, 14) << campo(52, 14, Codificacao::Digitos, QStringLiteral("CNPJ/CPF"))
             << campo(53, 16, Codificacao::Inscricao, QStringLiteral("Inscrição estadual"))
             << campo(54, 35, Codificacao::Simples, QStringLiteral("Nome")) << brancos(55, 18)
             << campo(56, 2, Codificacao::Simples, QStringLiteral("UF")) << brancos(57, 4) << brancos(58, 50);
    return r;
}

// The record code is padded to ten characters inside its literal, and the fields add up to 131
// characters, so R2 lines are shorter than R1 lines.
RegistroFixo registroR2()
{
    RegistroFixo r;
    r.codigo = QStringLiteral("R2");
    r.campos = {literal(1, QStringLiteral("R2        ")),
                campo(2, 10, Codificacao::Simples, QStringLiteral("Classificação fiscal")),
                brancos(3, 25),
                valor(4, QStringLiteral("Base de IPI da classificação")),
                valor(5, QStringLiteral("Valor do IPI da classificação")),
                zeros(6),
                brancos(7, 50)};
    return r;
}

QString digitos(const QString &t)
{
    // isDigit() also accepts the decimal digits of other scripts, hence the test against 128.
    // "1.152" gives "1152", and a text with no digits, such as "ISENTO", gives an empty string.
    QString d;
    for (QChar c : t)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}

// Passes units and scale on without rounding. Amounts that come from a subtraction in valoresR1()
// go through arredonda() before they get here.
Quantia quantia(const Decimal &d) { return Quantia{d.units(), d.scale()}; }
Decimal arredonda(const Decimal &d) { return d.rounded(2); }

/// The CFOP's four digits: notes keep it as "5.933", "5933" or with a suffix ("1.202.01").
QString digitosCfop(const QString &cfop) { return digitos(cfop).left(4); }

// A rule with an empty source holds for the whole direction. Left out, cfop is null and is not
// tested; when given, both sides are reduced to four digits, so the rule "5.933" also matches
// "5933" and "5.933.01".
bool temRegra(Sentido s, const QString &fonte, RegraFixa::Tipo tipo, const QString &cfop = {})
{
    for (const RegraFixa &r : regrasFixas())
        if (r.sentido == s && r.tipo == tipo && (r.fonte.isEmpty() || r.fonte == fonte)
            && (cfop.isNull() || digitosCfop(r.valor) == digitosCfop(cfop)))
            return true;
    return false;
}

// The first match in the table's order wins, so a rule for one source would have to stand before a
// general one of the same type to take effect. With no match the answer is a null string, which
// callers treat as a limit of zero or as no group.
QString valorRegra(Sentido s, const QString &fonte, RegraFixa::Tipo tipo)
{
    for (const RegraFixa &r : regrasFixas())
        if (r.sentido == s && r.tipo == tipo && (r.fonte.isEmpty() || r.fonte == fonte))
            return r.valor;
    return {};
}

// ---------------------------------------------------------------- the sources

/// One source of a direction's list: how its rows are listed and what the lines read of it.
/// Statements take the row's columns as parameters of the same name (:EMPRES, :CODCF1, ...).
struct Fonte
{
    // The sources are built as Fonte{direction, name}, by position, so this field and the next
    // must stay the first two.
    Sentido sentido;
    // The inserts write this same text into FatEnv.MODENV, and fonte() looks it up by exact
    // comparison. If the two differ, gera() refuses the row as of unknown origin.
    QString modEnv;
    QStringList inserts;   ///< :SEQARQ, :CODEMP, :INICIO, :FIM; %1 is the status condition
    QString colunaEnvio;   ///< the source's FlgEnv, for the status condition
    QString aliquotas;     ///< rate, base and ICMS per rate
    QString classes;       ///< IPI class, base and IPI per class
    // True when the classes statement filters by the row's CFOP, so it has to run for each row.
    // False when it reads the whole note, in which case gera() runs it once per note to avoid
    // repeating the classes.
    bool classesPorCfop = false;
    QString prazos;        ///< the sum of the instalment terms; empty: none
    QString grupoQuinto;   ///< items of the group whose base goes to the fifth amount (:GRUPO)
    // gera() also takes this text apart to save the old mark: the second word must be the table,
    // with single spaces between words, and everything from " WHERE " on must be the note's key
    // condition.
    QString marca;         ///< the update that marks the note as sent
    // Names are FatEnv columns, separated by semicolons. The CFOP is left out on purpose, so that
    // all rows of one note give the same key.
    QString chaveNota;     ///< the key columns that name the note
    // Species and code are three characters each, the width of fields 7 and 8, with the code
    // padded by spaces; a source sets its own where these defaults do not fit.
    QString especie = QStringLiteral("NFF");
    QString codigoEspecie = QStringLiteral("2  ");
};

// %1 takes the source's key columns. Each select must give its values in exactly this order, with
// the keys between TOTGER and the status: two amounts exchanged would still be accepted by the
// database and end up in the wrong fields.
const QString kColunas = QStringLiteral(
    "INSERT INTO FatEnv (SEQARQ, CODEMP, NRONFS, DTEFAT, HREFAT, UFEFAT, CODCF1, CODCLI, NOMCLI, INSCLI, CGCCLI, "
    "INTFIN, TOTFAT, TOTDSR, BASIPI, TOTIPI, BASICM, TOTICM, BASSUB, TOTSUB, TOTGER, %1, SITFAT, MODENV) ");

// arg() is applied to the column list alone and the select is appended afterwards, so the %1
// inside the select survives until seleciona() puts the status condition there.
QString insert(const QString &chaves, const QString &select) { return kColunas.arg(chaves) + select; }

/// The client's state registration and CNPJ as the note holds them, else the client's own (FinCli
/// joined as f): a note keeps them only where the NF-e data editor typed them, as the NF-e
/// request reads them.
QString doCliente(const QString &nota)
{
    // Yields two columns at once, registration then CNPJ, in the order kColunas expects. A text of
    // spaces counts as absent, and the caller's statement must join FinCli as f.
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.INSCLI), ''), f.INSCLI), COALESCE(NULLIF(TRIM(%1.CGCCLI), ''), f.CGCCLI)")
        .arg(nota);
}

// An RMA note sent as NF-e is "Faturado" once authorised; a paper one stays "Concluido".
const QString kSituacoesRma =
    QStringLiteral("('Concluido', 'Faturado', 'Recebido', 'Recebido Parcialmente', 'Saldo Nao Atendido')");

// Serves both directions, told apart by tipPfa, which goes into the text as a constant and is not
// a bound parameter. The left join keeps a note whose client is not found, with an empty name. The
// note gives a single row, under the CFOP of its own header.
QString selectGenerica(const QString &tipPfa)
{
    return insert(QStringLiteral("EMPGER, DTEGER, NUMGER"),
                  QStringLiteral("SELECT :SEQARQ, g.CODEMP, g.NRONFS, g.DTEFAT, g.HREFAT, g.UFEGER, g.CODCF1, g.CODCLI, "
                                 "f.NOMCLI, ")
                      + doCliente(QStringLiteral("g"))
                      + QStringLiteral(", g.INTFIN, g.TOTITE, g.TOTDSR, g.BASIPI, g.TOTIPI, "
                                       "g.BASICM, g.TOTICM, g.BASSUB, g.TOTSUB, g.TOTGER, g.CODEMP, g.DTEGER, g.NUMGER, "
                                       "g.SITGER, 'Generica' "
                                       "FROM FatGer g LEFT JOIN FinCli f ON f.CODCLI = g.CODCLI "
                                       "WHERE g.CODEMP = :CODEMP AND g.SITGER = 'Faturado' AND g.TIPPFA = '")
                      + tipPfa + QStringLiteral("' AND g.DTEFAT BETWEEN :INICIO AND :FIM %1"));
}

// No CFOP condition is needed, as the note has a single row in FatEnv. The parameters carry
// FatEnv's names for the key (:EMPGER), not those of the table being read, because parametros()
// fills them from the row.
const QString kAliquotasGenerica = QStringLiteral(
    "SELECT ICMGE2, SUM(BASICM), SUM(TOTICM) FROM FatGe2 "
    "WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER GROUP BY ICMGE2 ORDER BY ICMGE2");
// Items without an IPI class are left out, so a note made of such items alone gets its R1 line and
// no R2 line.
const QString kClassesGenerica = QStringLiteral(
    "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM FatGe2 "
    "WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER AND COALESCE(TRIM(CLSIPI), '') <> '' "
    "GROUP BY CLSIPI ORDER BY CLSIPI");
// Keyed by the note and free of any selection key: once committed, the mark is seen by every later
// selection that filters by status.
const QString kMarcaGenerica = QStringLiteral(
    "UPDATE FatGer SET FLGATU = 'F', FLGENV = 'Sim' WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER");

// The rates come from CmpNf4 while the classes below come from CmpNf2; both are tied to the note
// by the same three key columns.
const QString kAliquotasRma = QStringLiteral(
    "SELECT PERICM, SUM(BASICM), SUM(TOTICM) FROM CmpNf4 "
    "WHERE CODEMP = :EMPNFS AND DTENFS = :DTENFS AND SEQNFS = :SEQNFS GROUP BY PERICM ORDER BY PERICM");
const QString kClassesRma = QStringLiteral(
    "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM CmpNf2 "
    "WHERE CODEMP = :EMPNFS AND DTENFS = :DTENFS AND SEQNFS = :SEQNFS AND COALESCE(TRIM(CLSIPI), '') <> '' "
    "GROUP BY CLSIPI ORDER BY CLSIPI");
const QString kMarcaRma = QStringLiteral(
    "UPDATE CmpNfs SET FLGATU = 'F', FLGENV = 'Sim' WHERE CODEMP = :EMPNFS AND DTENFS = :DTENFS AND SEQNFS = :SEQNFS");

// The supplier takes the client's place in the row: code, name, registration and CNPJ go into the
// client columns of FatEnv, so everything after the insert works alike for both. The gross
// discount is a fixed zero.
QString selectRma(const QString &tipPfa, const QString &modEnv, bool saida)
{
    // The outgoing file reads the totals as typed on the note (…1), the incoming one as computed.
    // The supplier's registration and CNPJ as typed in the note's delivery place, else its own.
    const QString totais = saida ? QStringLiteral("n.TOTIT1, 0, n.BASIPI, n.TOTIP1, n.BASIC1, n.TOTIC1, n.BASSU1, "
                                                  "n.TOTSU1, n.TOTGE1")
                                 : QStringLiteral("n.TOTITE, 0, n.BASIPI, n.TOTIPI, n.BASICM, n.TOTICM, n.BASSUB, "
                                                  "n.TOTSUB, n.TOTGER");
    // modEnv goes into the text as the row's MODENV, which is how the incoming rows come to be
    // named "Fornecedores" and the outgoing ones "Fornecedor". Notes without a number yet are
    // excluded by NRONFS > 0.
    return insert(QStringLiteral("EMPNFS, DTENFS, SEQNFS"),
                  QStringLiteral("SELECT :SEQARQ, n.CODEMP, n.NRONFS, n.DTEFAT, n.HREFAT, n.UFENFS, n.CODCF1, n.CODFOR, "
                                 "f.NOMFOR, COALESCE(NULLIF(TRIM(n.INSFOR), ''), f.INSFOR), "
                                 "COALESCE(NULLIF(TRIM(n.CGCFOR), ''), f.CGCFOR), n.INTFIN, ")
                      + totais
                      + QStringLiteral(", n.CODEMP, n.DTENFS, n.SEQNFS, n.SITNFS, '") + modEnv
                      + QStringLiteral("' FROM CmpNfs n LEFT JOIN FinFor f ON f.CODFOR = n.CODFOR "
                                       "WHERE n.CODEMP = :CODEMP AND n.SITNFS IN ")
                      + kSituacoesRma + QStringLiteral(" AND n.TIPPFA = '") + tipPfa
                      + QStringLiteral("' AND n.NRONFS > 0 AND n.DTEFAT BETWEEN :INICIO AND :FIM %1"));
}

/// A return on the customer's document is written under the customer's note number; when none
/// was typed, under the company's own entry note, if one was issued. A return with neither has no
/// number to write and is not listed.
const QString kNumeroDoCliente = QStringLiteral("COALESCE(NULLIF(d.NFSCLI, 0), NULLIF(d.NRONFS, 0))");

QString selectDevolucao(bool notaDoCliente)
{
    // The two variants never list the same return: one takes FLGFSC 'Sim', the other 'Nao' or
    // null, so both can be run into the same key. In the customer's variant, a customer number of
    // 0 with an own note 812 gives 812. FATDEV belongs to the key because the other five columns
    // name the invoice, which may have several returns.
    return insert(QStringLiteral("EMPRES, DTERES, NUMRES, LIBRES, FATRES, FATDEV"),
                  QStringLiteral("SELECT :SEQARQ, d.CODEMP, ")
                      + (notaDoCliente ? kNumeroDoCliente : QStringLiteral("d.NRONFS"))
                      + QStringLiteral(", d.DTEDEV, d.HREDEV, d.UFEDEV, d.CODCF1, d.CODCLI, f.NOMCLI, ")
                      + doCliente(QStringLiteral("d"))
                      + QStringLiteral(", d.INTFIN, d.TOTDEV, d.TOTDSR, d.BASIPI, d.TOTIPI, d.BASICM, d.TOTICM, d.BASSUB, "
                                       "d.TOTSUB, d.TOTGER, d.CODEMP, d.DTERES, d.NUMRES, d.SEQLIB, d.SEQFAT, d.SEQDEV, "
                                       "d.SITDEV, 'Devolucoes 1' "
                                       "FROM FatDev d LEFT JOIN FinCli f ON f.CODCLI = d.CODCLI "
                                       "WHERE d.CODEMP = :CODEMP AND d.FLGSIN = 'Sim' AND d.SITDEV = 'Devolvido' AND ")
                      + (notaDoCliente ? QStringLiteral("d.FLGFSC = 'Sim' AND ") + kNumeroDoCliente + QStringLiteral(" > 0")
                                       : QStringLiteral("COALESCE(d.FLGFSC, 'Nao') = 'Nao' AND d.NRONFS > 0"))
                      + QStringLiteral(" AND d.DTEDEV BETWEEN :INICIO AND :FIM %1"));
}

const QVector<Fonte> &fontes()
{
    // Built once, on first use, and kept for the life of the program, so the pointers that fonte()
    // hands out stay valid. Some incoming sources are copies of outgoing ones, which must
    // therefore be complete before they are copied.
    static const QVector<Fonte> f = [] {
        QVector<Fonte> v;
        // ---- outgoing
        Fonte vendas{Sentido::Saidas, QStringLiteral("Vendas")};
        // One row per invoice and CFOP: the amounts come from FatCfo, while number, date, state
        // and client come from FatPed. An invoice with two CFOPs gives two rows with equal key
        // columns, told apart by CODCF1.
        vendas.inserts << insert(
            QStringLiteral("EMPRES, DTERES, NUMRES, LIBRES, FATRES"),
            QStringLiteral("SELECT :SEQARQ, c.CODEMP, p.NRONFS, p.DTEFAT, p.HREFAT, p.UFEFAT, c.CODCFO, p.CODCLI, "
                           "f.NOMCLI, ")
                + doCliente(QStringLiteral("p"))
                + QStringLiteral(", p.INTFIN, c.TOTFAT, c.TOTDSR, c.BASIPI, c.TOTIPI, c.BASICM, "
                                 "c.TOTICM, c.BASSUB, c.TOTSUB, c.TOTGER, c.CODEMP, c.DTERES, c.NUMRES, c.SEQLIB, "
                                 "c.SEQFAT, p.SITFAT, 'Vendas' "
                                 "FROM FatCfo c JOIN FatPed p ON p.CODEMP = c.CODEMP AND p.DTERES = c.DTERES "
                                 "AND p.NUMRES = c.NUMRES AND p.SEQLIB = c.SEQLIB AND p.SEQFAT = c.SEQFAT "
                                 "LEFT JOIN FinCli f ON f.CODCLI = p.CODCLI "
                                 "WHERE p.CODEMP = :CODEMP AND p.SITFAT = 'Faturado' "
                                 "AND p.DTEFAT BETWEEN :INICIO AND :FIM %1"));
        // The prefix is the alias of the table inside the insert above; renaming the alias there
        // breaks the status filter unless it is changed here as well.
        vendas.colunaEnvio = QStringLiteral("p.FLGENV");
        // :CODCF1 is the CFOP of the FatEnv row, so each of an invoice's rows gets the rates of
        // its own share and not those of the whole invoice.
        vendas.aliquotas = QStringLiteral(
            "SELECT PERICM, SUM(BASICM), SUM(TOTICM) FROM FatCic WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES AND CODCFO = :CODCF1 "
            "GROUP BY PERICM ORDER BY PERICM");
        // The classes of the invoice's items of the row's CFOP: an invoice under two CFOPs
        // writes each class once, after the R1 line of its own CFOP.
        vendas.classes = QStringLiteral(
            "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM FatPe2 WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES AND CODCFO = :CODCF1 "
            "AND COALESCE(TRIM(CLSIPI), '') <> '' GROUP BY CLSIPI ORDER BY CLSIPI");
        vendas.classesPorCfop = true;
        // The sum tells cash from credit: zero means cash. The terms belong to the whole invoice,
        // so all its CFOP rows get the same answer.
        vendas.prazos = QStringLiteral(
            "SELECT SUM(PRAPE3) FROM FatPe3 WHERE CODEMP = :EMPRES AND DTERES = :DTERES AND NUMRES = :NUMRES "
            "AND SEQLIB = :LIBRES AND SEQFAT = :FATRES");
        // The whole invoice is marked, not one CFOP of it, and gera() runs this at its first row.
        vendas.marca = QStringLiteral(
            "UPDATE FatPed SET FLGATU = 'F', FLGENV = 'Sim' WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES");
        vendas.chaveNota = QStringLiteral("EMPRES;DTERES;NUMRES;LIBRES;FATRES");
        v << vendas;

        Fonte generica{Sentido::Saidas, QStringLiteral("Generica")};
        // The same builder gives the incoming variant further down; the type "Saida" or "Entrada"
        // is what parts the two sets of notes.
        generica.inserts << selectGenerica(QStringLiteral("Saida"));
        generica.colunaEnvio = QStringLiteral("g.FLGENV");
        generica.aliquotas = kAliquotasGenerica;
        generica.classes = kClassesGenerica;
        generica.prazos = QStringLiteral(
            "SELECT SUM(PRAGE3) FROM FatGe3 WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER");
        generica.marca = kMarcaGenerica;
        generica.chaveNota = QStringLiteral("EMPGER;DTEGER;NUMGER");
        v << generica;

        // No instalment statement is set, so the sum of terms stays zero and the note's total goes
        // to the cash field.
        Fonte rma{Sentido::Saidas, QStringLiteral("Fornecedor")};
        rma.inserts << selectRma(QStringLiteral("Saida"), rma.modEnv, true);
        rma.colunaEnvio = QStringLiteral("n.FLGENV");
        rma.aliquotas = kAliquotasRma;
        rma.classes = kClassesRma;
        rma.marca = kMarcaRma;
        rma.chaveNota = QStringLiteral("EMPNFS;DTENFS;SEQNFS");
        v << rma;

        // Store-front notes, one row per note and CFOP; the note's own id (ID_LOJFAT) as the
        // third key column. Written as "NF " of code "3  ", sold in cash.
        Fonte loja{Sentido::Saidas, QStringLiteral("Loja")};
        // Name, registration and CNPJ are read from the note itself, with no client join. 'Nao' as
        // INTFIN agrees with the cash sale, and a null TIPPFA counts as an outgoing note.
        loja.inserts << insert(
            QStringLiteral("EMPNFS, DTENFS, SEQNFS"),
            QStringLiteral("SELECT :SEQARQ, l.CODEMP, l.NRONFS, l.DTEFAT, l.HREFAT, l.UFEFAT, c.CODCFO, l.CODCLI, "
                           "l.NOMCLI, l.INSCLI, l.CGCCLI, 'Nao', c.TOTFAT, 0, c.BASIPI, c.TOTIPI, c.BASICM, c.TOTICM, "
                           "c.BASSUB, c.TOTSUB, c.TOTGER, l.CODEMP, l.DTEPED, l.ID_LOJFAT, l.SITFAT, 'Loja' "
                           "FROM LojCfo c JOIN LojFat l ON l.ID_LOJFAT = c.ID_LOJFAT "
                           "WHERE l.CODEMP = :CODEMP AND l.SITFAT = 'Faturado' AND COALESCE(l.TIPPFA, 'Saida') = 'Saida' "
                           "AND l.NRONFS > 0 AND l.DTEFAT BETWEEN :INICIO AND :FIM %1"));
        loja.colunaEnvio = QStringLiteral("l.FLGENV");
        loja.aliquotas = QStringLiteral(
            "SELECT PERICM, SUM(BASICM), SUM(TOTICM) FROM LojCic WHERE ID_LOJFAT = :SEQNFS AND CODCFO = :CODCF1 "
            "GROUP BY PERICM ORDER BY PERICM");
        // As a sale's: each class once, after the R1 line of its own CFOP.
        loja.classes = QStringLiteral(
            "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM LojClf WHERE ID_LOJFAT = :SEQNFS AND CODCFO = :CODCF1 "
            "GROUP BY CLSIPI ORDER BY CLSIPI");
        loja.classesPorCfop = true;
        // The id alone names the note, so the statement binds :SEQNFS and needs neither the
        // company nor the date.
        loja.marca = QStringLiteral("UPDATE LojFat SET FLGATU = '*', FLGENV = 'Sim' WHERE ID_LOJFAT = :SEQNFS");
        loja.chaveNota = QStringLiteral("SEQNFS");
        loja.especie = QStringLiteral("NF ");
        loja.codigoEspecie = QStringLiteral("3  ");
        v << loja;

        // ---- incoming
        Fonte compras{Sentido::Entradas, QStringLiteral("Compras")};
        // The document number and operation date of the entry stand as the note's number and date,
        // and the supplier fills the client columns. As with sales, there is one row per entry and
        // CFOP, with the amounts read from CmpCfo.
        compras.inserts << insert(
            QStringLiteral("EMPENT, DTEENT, NUMENT"),
            QStringLiteral("SELECT :SEQARQ, e.CODEMP, e.NUMDOC, e.DTEOPE, e.HREENT, e.UFEENT, c.CODCFO, e.CODFOR, "
                           "f.NOMFOR, f.INSFOR, f.CGCFOR, e.INTFIN, c.TOTENT, 0, c.BASIPI, c.TOTIPI, c.BASICM, c.TOTICM, "
                           "c.BASSUB, c.TOTSUB, c.TOTGER, e.CODEMP, e.DTEENT, e.NUMENT, e.SITENT, 'Compras' "
                           "FROM CmpEnt e JOIN CmpCfo c ON c.CODEMP = e.CODEMP AND c.DTEENT = e.DTEENT "
                           "AND c.NUMENT = e.NUMENT LEFT JOIN FinFor f ON f.CODFOR = e.CODFOR "
                           "WHERE e.CODEMP = :CODEMP AND e.SITENT = 'Concluida' AND e.CODTIP BETWEEN 1 AND 2 "
                           "AND e.DTEOPE BETWEEN :INICIO AND :FIM %1"));
        compras.colunaEnvio = QStringLiteral("e.FLGENV");
        compras.aliquotas = QStringLiteral(
            "SELECT PERICM, SUM(BASICM), SUM(TOTICM) FROM CmpCic WHERE CODEMP = :EMPENT AND DTEENT = :DTEENT "
            "AND NUMENT = :NUMENT AND CODCFO = :CODCF1 GROUP BY PERICM ORDER BY PERICM");
        compras.classes = QStringLiteral(
            "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM CmpCip WHERE CODEMP = :EMPENT AND DTEENT = :DTEENT "
            "AND NUMENT = :NUMENT AND CODCFO = :CODCF1 GROUP BY CLSIPI ORDER BY CLSIPI");
        compras.classesPorCfop = true;
        compras.prazos = QStringLiteral(
            "SELECT SUM(PRAEN3) FROM CmpEn3 WHERE CODEMP = :EMPENT AND DTEENT = :DTEENT AND NUMENT = :NUMENT");
        // :GRUPO is not a column of FatEnv: gera() supplies it from the GrupoQuintoValor rule. The
        // count covers the whole entry, with no CFOP condition, so each row of the entry gets the
        // same answer.
        compras.grupoQuinto = QStringLiteral(
            "SELECT COUNT(*) FROM CmpEn2 WHERE CODEMP = :EMPENT AND DTEENT = :DTEENT AND NUMENT = :NUMENT "
            "AND CODGRU = :GRUPO");
        compras.marca = QStringLiteral(
            "UPDATE CmpEnt SET FLGATU = '*', FLGENV = 'Sim' WHERE CODEMP = :EMPENT AND DTEENT = :DTEENT "
            "AND NUMENT = :NUMENT");
        compras.chaveNota = QStringLiteral("EMPENT;DTEENT;NUMENT");
        v << compras;

        // The copy keeps the rates, classes, mark and key of the outgoing source, since both read
        // the same tables; a change to those statements reaches both directions.
        Fonte genericaEnt = generica;
        genericaEnt.sentido = Sentido::Entradas;
        genericaEnt.inserts = {selectGenerica(QStringLiteral("Entrada"))};
        // With no statement for the terms, an incoming note of this kind has its total written as
        // cash even when INTFIN says 'Sim'.
        genericaEnt.prazos.clear();
        v << genericaEnt;

        Fonte rmaEnt = rma;
        rmaEnt.sentido = Sentido::Entradas;
        // Set before the insert is built, because selectRma() writes this name into the statement
        // as the row's MODENV.
        rmaEnt.modEnv = QStringLiteral("Fornecedores");
        rmaEnt.inserts = {selectRma(QStringLiteral("Entrada"), rmaEnt.modEnv, false)};
        v << rmaEnt;

        Fonte devolucao{Sentido::Entradas, QStringLiteral("Devolucoes 1")};
        // Both variants write the same MODENV, so from here on they share the statements for
        // rates, classes and mark.
        devolucao.inserts << selectDevolucao(false) << selectDevolucao(true);
        devolucao.colunaEnvio = QStringLiteral("d.FLGENV");
        devolucao.aliquotas = QStringLiteral(
            "SELECT PERICM, SUM(BASICM), SUM(TOTICM) FROM FatDv6 WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES AND SEQDEV = :FATDEV "
            "AND CODCFO = :CODCF1 GROUP BY PERICM ORDER BY PERICM");
        // A return is written under its one CFOP: its items' classes all belong to it.
        devolucao.classes = QStringLiteral(
            "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM FatDv2 WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES AND SEQDEV = :FATDEV "
            "AND COALESCE(TRIM(CLSIPI), '') <> '' GROUP BY CLSIPI ORDER BY CLSIPI");
        // SEQDEV in the condition keeps the mark on this return and off the other returns of the
        // same invoice.
        devolucao.marca = QStringLiteral(
            "UPDATE FatDev SET FLGATU = '*', FLGENV = 'Sim' WHERE CODEMP = :EMPRES AND DTERES = :DTERES "
            "AND NUMRES = :NUMRES AND SEQLIB = :LIBRES AND SEQFAT = :FATRES AND SEQDEV = :FATDEV");
        devolucao.chaveNota = QStringLiteral("EMPRES;DTERES;NUMRES;LIBRES;FATRES;FATDEV");
        v << devolucao;

        // A note the customer issued: its form never keeps the client's registration and CNPJ
        // on the note, so they are the client's own; its substitution tax is the one typed from
        // the customer's document (BASSU1, TOTSU1), as its items hold none.
        Fonte cliente{Sentido::Entradas, QStringLiteral("Devolucoes 2")};
        // This source reads its own tables, FatDCl and FatDc2, but reuses the key columns of the
        // generic notes; the different MODENV is what keeps equal keys apart in gera().
        cliente.inserts << insert(
            QStringLiteral("EMPGER, DTEGER, NUMGER"),
            QStringLiteral("SELECT :SEQARQ, c.CODEMP, c.NRONFS, c.DTEFAT, c.HREFAT, c.UFEGER, c.CODCF1, c.CODCLI, "
                           "f.NOMCLI, ")
                + doCliente(QStringLiteral("c"))
                + QStringLiteral(", c.INTFIN, c.TOTITE, c.TOTDSR, c.BASIPI, c.TOTIPI, c.BASICM, "
                                 "c.TOTICM, c.BASSU1, c.TOTSU1, c.TOTGER, c.CODEMP, c.DTEGER, c.NUMGER, c.SITGER, "
                                 "'Devolucoes 2' FROM FatDCl c LEFT JOIN FinCli f ON f.CODCLI = c.CODCLI "
                                 "WHERE c.CODEMP = :CODEMP AND c.FLGSIN = 'Sim' AND c.SITGER = 'Faturado' "
                                 "AND c.DTEFAT BETWEEN :INICIO AND :FIM %1"));
        cliente.colunaEnvio = QStringLiteral("c.FLGENV");
        cliente.aliquotas = QStringLiteral(
            "SELECT ICMGE2, SUM(BASICM), SUM(TOTICM) FROM FatDc2 "
            "WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER GROUP BY ICMGE2 ORDER BY ICMGE2");
        cliente.classes = QStringLiteral(
            "SELECT CLSIPI, SUM(BASIPI), SUM(TOTIPI) FROM FatDc2 "
            "WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER AND NUMGER = :NUMGER AND COALESCE(TRIM(CLSIPI), '') <> '' "
            "GROUP BY CLSIPI ORDER BY CLSIPI");
        cliente.marca = QStringLiteral(
            "UPDATE FatDCl SET FLGATU = 'F', FLGENV = 'Sim' WHERE CODEMP = :EMPGER AND DTEGER = :DTEGER "
            "AND NUMGER = :NUMGER");
        cliente.chaveNota = QStringLiteral("EMPGER;DTEGER;NUMGER");
        v << cliente;
        return v;
    }();
    return f;
}

// Direction and name are both needed, as "Generica" exists in both lists. Null when nothing
// matches: gera() then stops with an error, while valoresR1() falls back to the default species.
const Fonte *fonte(Sentido s, const QString &modEnv)
{
    for (const Fonte &f : fontes())
        if (f.sentido == s && f.modEnv == modEnv)
            return &f;
    return nullptr;
}

/// The parameters of `sql` taken from the row's columns (every :NAME the statement holds).
QVariantMap parametros(const QString &sql, const QVariantMap &linha, const QVariantMap &outros = {})
{
    // Upper-case letters, digits and underscores are recognised, so a parameter written in lower
    // case would be left unbound.
    static const QRegularExpression re(QStringLiteral(":([A-Z0-9_]+)"));
    QVariantMap p;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString nome = it.next().captured(1);
        // A value in outros wins over the row's column of the same name. A name found in neither
        // gives an invalid variant instead of an error, so a misspelt parameter shows up at the
        // statement, not here. A name used twice is entered once.
        p.insert(nome, outros.contains(nome) ? outros.value(nome) : linha.value(nome));
    }
    return p;
}

// A value that cannot be read as a number, or a null sum, counts as zero, so that the sums and
// comparisons of valoresR1() need no special case.
Decimal decimal(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

Nota notaDaLinha(const QVariantMap &l)
{
    Nota n;
    // Trimmed because fonte() and the rules compare the name exactly; INTFIN is trimmed below for
    // the same reason, being compared with "Sim".
    n.modEnv = l.value(QStringLiteral("MODENV")).toString().trimmed();
    n.nroNfs = l.value(QStringLiteral("NRONFS")).toLongLong();
    n.dteFat = l.value(QStringLiteral("DTEFAT")).toDate();
    n.ufeFat = l.value(QStringLiteral("UFEFAT")).toString();
    n.codCf1 = l.value(QStringLiteral("CODCF1")).toString();
    n.nomCli = l.value(QStringLiteral("NOMCLI")).toString();
    n.insCli = l.value(QStringLiteral("INSCLI")).toString();
    n.cgcCli = l.value(QStringLiteral("CGCCLI")).toString();
    n.intFin = l.value(QStringLiteral("INTFIN")).toString().trimmed();
    n.totFat = decimal(l.value(QStringLiteral("TOTFAT")));
    n.totDsr = decimal(l.value(QStringLiteral("TOTDSR")));
    n.basIpi = decimal(l.value(QStringLiteral("BASIPI")));
    n.totIpi = decimal(l.value(QStringLiteral("TOTIPI")));
    n.basIcm = decimal(l.value(QStringLiteral("BASICM")));
    n.totIcm = decimal(l.value(QStringLiteral("TOTICM")));
    n.basSub = decimal(l.value(QStringLiteral("BASSUB")));
    n.totSub = decimal(l.value(QStringLiteral("TOTSUB")));
    n.totGer = decimal(l.value(QStringLiteral("TOTGER")));
    return n;
}

QString descricao(const Nota &n)
{
    // The three texts go in a single arg() call, which replaces them in one pass, so a percent
    // sign inside one of them is not taken for a place to fill.
    return QStringLiteral("Nota %1 de %2 (%3, CFOP %4)")
        .arg(n.nroNfs)
        .arg(n.dteFat.toString(QStringLiteral("dd/MM/yyyy")), n.modEnv, n.codCf1.trimmed());
}

} // namespace

// ---------------------------------------------------------------- public

const QVector<RegraFixa> &regrasFixas()
{
    // Values are texts whose meaning depends on the type: a limit is parsed as a decimal, a CFOP
    // is compared by its four digits, a group is bound as a parameter. Several CFOPs are several
    // rules of one type, and matching any of them is enough for temRegra(); valorRegra() would see
    // just the first.
    static const QVector<RegraFixa> r = {
        {Sentido::Saidas, {}, RegraFixa::LimiteRestoIpi, QStringLiteral("1")},
        {Sentido::Entradas, {}, RegraFixa::LimiteRestoIpi, QStringLiteral("5")},
        {Sentido::Entradas, {}, RegraFixa::CfopSemRestoIpi, QStringLiteral("1.152")},
        {Sentido::Saidas, {}, RegraFixa::QuartoValorDiferenca, {}},
        {Sentido::Saidas, QStringLiteral("Vendas"), RegraFixa::CfopQuartoTotal, QStringLiteral("5.933")},
        {Sentido::Saidas, QStringLiteral("Vendas"), RegraFixa::CfopQuartoTotal, QStringLiteral("5.915")},
        {Sentido::Saidas, QStringLiteral("Vendas"), RegraFixa::DescontoQuartoTotal, {}},
        {Sentido::Entradas, QStringLiteral("Compras"), RegraFixa::GrupoQuintoValor, QStringLiteral("999")},
    };
    return r;
}

const fixos::LayoutFixo &layout()
{
    // Built once and never changed, so gera() can hold references to its two records throughout a
    // run.
    static const fixos::LayoutFixo l({registroR1(), registroR2()}, fixos::CodigoPagina::Windows1252);
    return l;
}

// Gives 58 values, one per field of R1 and in its order, with an empty value where the field is a
// literal. It touches no database: whatever needs a query arrives already read in d.
QVector<ValorFixo> valoresR1(Sentido sentido, const Nota &n, const Detalhe &d)
{
    const QString cfop = n.codCf1.trimmed();
    const QString &fonteNota = n.modEnv;

    // ICMS groups: base, rate, ICMS, fourth and fifth amounts.
    struct Grupo
    {
        bool cheio = false;
        Decimal base, aliquota, icms, quarto, quinto;
    };
    // Groups start as zeros with cheio false. The flag keeps the rules below from putting amounts
    // into groups that hold no rate.
    Grupo grupos[5];
    // With a single rate, base and ICMS are the totals of the row itself and only the rate comes
    // from the detail: a row with base 1000 and ICMS 180 is written so even if its items add up to
    // 999.99. With no rate at all, the other branch runs and leaves every group at zero.
    if (d.aliquotas.size() == 1) {
        grupos[0] = {true, n.basIcm, d.aliquotas[0].perIcm, n.totIcm, {}, {}};
    } else {
        // With several rates each group takes its own sums, in the ascending order of the
        // statement, up to the five groups R1 has room for.
        for (int i = 0; i < d.aliquotas.size() && i < 5; ++i)
            grupos[i] = {true, d.aliquotas[i].basIcm, d.aliquotas[i].perIcm, d.aliquotas[i].totIcm, {}, {}};
    }
    for (Grupo &g : grupos) {
        if (!g.cheio)
            continue;
        // Each group subtracts its own base from the full goods total. With a total of 1000 and
        // one base of 800, the fourth amount is 200; with bases of 600 and 400, the two groups get
        // 400 and 600. The rule is listed for outgoing notes, so incoming ones keep zero here.
        if (temRegra(sentido, fonteNota, RegraFixa::QuartoValorDiferenca) && n.totFat != g.base)
            g.quarto = arredonda(n.totFat - g.base);
    }
    // Must come after the loop, since it replaces the difference just computed. For a sale under
    // 5.933 with goods of 500 and a base of 200, the fourth amount becomes 500 instead of 300. A
    // gross discount above zero does the same under any CFOP, in both cases when the row has a
    // single rate.
    if (d.aliquotas.size() == 1
        && (temRegra(sentido, fonteNota, RegraFixa::CfopQuartoTotal, cfop)
            || (temRegra(sentido, fonteNota, RegraFixa::DescontoQuartoTotal) && n.totDsr > Decimal())))
        grupos[0].quarto = n.totFat;
    // Comes last because it moves the base away, and the steps above need it. A purchase with a
    // base of 300 and an item of group 999 ends with 300 in the fifth amount and zeros in base,
    // ICMS and fourth amount; the rate stays.
    if (d.itensGrupoQuinto > 0 && temRegra(sentido, fonteNota, RegraFixa::GrupoQuintoValor)) {
        for (Grupo &g : grupos) {
            if (!g.cheio)
                continue;
            // The base has to be copied before the next line clears it.
            g.quinto = g.base;
            g.base = g.icms = g.quarto = Decimal();
        }
    }

    // IPI remainder.
    Decimal resto;
    // The limit is 1 for outgoing and 5 for incoming notes, and zero should no rule give a
    // readable one.
    const Decimal limite = Decimal::parse(valorRegra(sentido, fonteNota, RegraFixa::LimiteRestoIpi)).value_or(Decimal());
    const Decimal diferenca = n.totFat - n.basIpi;
    // The difference must exceed the limit, not just reach it. With goods of 100 and an IPI base
    // of 95, the difference of 5 is written on an outgoing note and left at zero on an incoming
    // one. A base above the goods total gives a negative difference, which never passes. Incoming
    // notes under 1.152 are left out whatever the amount.
    if (n.totFat != n.basIpi && diferenca > limite && !temRegra(sentido, fonteNota, RegraFixa::CfopSemRestoIpi, cfop))
        resto = arredonda(diferenca);

    // Cash or credit.
    const bool aPrazo = d.somaPrazos != 0;
    const Decimal aVista = aPrazo ? Decimal() : n.totGer;
    const Decimal prazo = aPrazo ? n.totGer : Decimal();

    // gera() has already refused unknown sources, so the defaults serve a direct caller whose note
    // names none of them.
    const Fonte *f = fonte(sentido, fonteNota);
    const QString especie = f ? f->especie : QStringLiteral("NFF");
    const QString codigoEspecie = f ? f->codigoEspecie : QStringLiteral("2  ");

    QVector<ValorFixo> v;
    // Day and month are written twice, and so is the number, as fields 2 to 5 and 9 to 10 ask. The
    // CFOP keeps its point and is cut to five characters: "1.202.01" becomes "1.202".
    v << ValorFixo{} << qint64(n.dteFat.day()) << qint64(n.dteFat.month()) << qint64(n.dteFat.day())
      << qint64(n.dteFat.month()) << ValorFixo{} << especie << codigoEspecie << n.nroNfs << n.nroNfs << cfop.left(5)
      << quantia(n.totGer);
    // Unused groups are written too, as zeros; skipping them would shift every later value onto
    // the wrong field.
    for (const Grupo &g : grupos)
        v << quantia(g.base) << quantia(g.aliquota) << quantia(g.icms) << quantia(g.quarto) << quantia(g.quinto);
    // CNPJ and registration are reduced to digits before being cut to the field's width, so
    // punctuation does not use up positions. A registration without digits comes out empty.
    v << quantia(n.basIpi) << quantia(n.totIpi) << ValorFixo{} << quantia(resto) << ValorFixo{} << ValorFixo{}
      << quantia(n.basSub) << quantia(aVista) << quantia(prazo) << ValorFixo{} << ValorFixo{} << ValorFixo{}
      << ValorFixo{} << ValorFixo{} << digitos(n.cgcCli).left(14) << digitos(n.insCli).left(16)
      << n.nomCli.left(35) << ValorFixo{} << n.ufeFat.trimmed() << ValorFixo{} << ValorFixo{};
    return v;
}

// Seven values for the seven fields of R2. The class loses its punctuation: "8471.30.12" becomes
// "84713012".
QVector<ValorFixo> valoresR2(const Classe &c)
{
    return {ValorFixo{}, digitos(c.clsIpi).left(10), ValorFixo{}, quantia(c.basIpi), quantia(c.totIpi), ValorFixo{},
            ValorFixo{}};
}

QString extensao(Sentido sentido, const QDate &fim)
{
    // The month of the period's end is padded to two digits: an outgoing file ending in March gets
    // ".S03", an incoming one ".E03".
    return (sentido == Sentido::Saidas ? QStringLiteral(".S") : QStringLiteral(".E"))
           + QStringLiteral("%1").arg(fim.month(), 2, 10, QLatin1Char('0'));
}

QString apelidoProposto(Sentido sentido, const QDate &hoje)
{
    // Seven characters: the letter of the direction, then day, month and two-digit year.
    return (sentido == Sentido::Saidas ? QStringLiteral("S") : QStringLiteral("E")) + hoje.toString(QStringLiteral("ddMMyy"));
}

void limpa(const QString &seqArq)
{
    // Removes the selection alone; the notes it listed keep whatever sent mark they have.
    TransactionScope t;
    Database::exec(QStringLiteral("DELETE FROM FatEnv WHERE SEQARQ = :SEQARQ"), {{QStringLiteral("SEQARQ"), seqArq}});
    t.commit();
}

QString sqlLista()
{
    // gera() reads through this statement, so its order is the order of the lines in the file.
    // Within one date, number and source, the rows go by CFOP.
    return QStringLiteral("SELECT * FROM FatEnv WHERE SEQARQ = :SEQARQ ORDER BY DTEFAT, NRONFS, MODENV, CODCF1");
}

int seleciona(Sentido sentido, const QString &seqArq, int codEmp, const QDate &inicio, const QDate &fim, Status status)
{
    // Delete and inserts share one transaction, so the old selection is replaced as a whole and a
    // failing source does not leave a partial list.
    TransactionScope t;
    // Without this, selecting twice under one key would list, and later write, each note twice.
    Database::exec(QStringLiteral("DELETE FROM FatEnv WHERE SEQARQ = :SEQARQ"), {{QStringLiteral("SEQARQ"), seqArq}});
    int linhas = 0;
    for (const Fonte &f : fontes()) {
        if (f.sentido != sentido)
            continue;
        QVariantMap p{{QStringLiteral("SEQARQ"), seqArq},
                      {QStringLiteral("CODEMP"), codEmp},
                      {QStringLiteral("INICIO"), inicio},
                      {QStringLiteral("FIM"), fim}};
        // A note never sent may hold no mark at all: it counts as not sent.
        QString condicao;
        if (status != Status::Todos) {
            // %1 here is the source's own column, such as p.FLGENV; the finished condition then
            // replaces the %1 left at the end of each insert.
            condicao = QStringLiteral("AND COALESCE(%1, 'Nao') = :FLGENV").arg(f.colunaEnvio);
            p.insert(QStringLiteral("FLGENV"), status == Status::Enviados ? QStringLiteral("Sim") : QStringLiteral("Nao"));
        }
        // The sum counts FatEnv rows, not notes: a sale under two CFOPs adds two.
        for (const QString &ins : f.inserts)
            linhas += Database::exec(ins.arg(condicao), p).numRowsAffected();
    }
    t.commit();
    return linhas;
}

Resultado gera(Sentido sentido, const QString &seqArq, const QString &caminho, const Opcoes &opcoes)
{
    // QSaveFile writes to a temporary file and takes the final name at commit(), so a run that
    // stops midway leaves any earlier file of that name untouched.
    QSaveFile arquivo(caminho);
    // Without the fallback, a folder where no temporary file can be created makes open() fail
    // instead of letting the target be overwritten directly.
    arquivo.setDirectWriteFallback(false);
    // Opened before the database is touched, so a bad path ends the run before a single note is
    // marked.
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()));

    const RegistroFixo &r1 = *layout().registro(QStringLiteral("R1"));
    const RegistroFixo &r2 = *layout().registro(QStringLiteral("R2"));
    // The lines gather in the writer's memory and reach the disk after the last row, once all
    // values have been accepted.
    fixos::EscritorFixo escritor(layout());

    // What a mark replaced, to put it back should the file fail to take its name after the commit.
    struct MarcaAnterior
    {
        QString sql;
        QVariantMap parametros;
    };
    QList<MarcaAnterior> anteriores;

    // Covers the reading of the rows, the details and the marks. An exception before the commit
    // leaves the notes unmarked, in step with the file that was not written.
    TransactionScope t;
    QList<QVariantMap> linhas;
    {
        // The rows are copied to memory and the query closed before the loop, which runs other
        // statements for each row. The list also gives the progress its total.
        QSqlQuery q = Database::exec(sqlLista(), {{QStringLiteral("SEQARQ"), seqArq}});
        while (q.next()) {
            QVariantMap l;
            const QSqlRecord rec = q.record();
            // Names are put in upper case because parametros() and notaDaLinha() look them up so,
            // and the map is case-sensitive.
            for (int i = 0; i < rec.count(); ++i)
                l.insert(rec.fieldName(i).toUpper(), Database::cleaned(q.value(i)));
            linhas << l;
        }
    }
    QSet<QString> classesEscritas;
    QSet<QString> marcadas;
    int feitas = 0;
    // The few statements of the rows are prepared once for the whole run (ended before the commit).
    auto cache = std::make_unique<Database::StatementCache>();
    for (const QVariantMap &l : linhas) {
        const Nota n = notaDaLinha(l);
        const Fonte *f = fonte(sentido, n.modEnv);
        // Reached when the row's MODENV does not belong to this direction, for example when a key
        // selected for outgoing notes is generated as incoming.
        if (!f)
            throw Erro(QStringLiteral("%1: origem desconhecida.").arg(descricao(n)));

        Detalhe d;
        {
            QSqlQuery q = Database::exec(f->aliquotas, parametros(f->aliquotas, l));
            while (q.next())
                d.aliquotas << Aliquota{decimal(q.value(0)), decimal(q.value(1)), decimal(q.value(2))};
        }
        // Terms are read just for notes with INTFIN "Sim"; for the others the sum stays at zero,
        // which valoresR1() takes as cash.
        if (!f->prazos.isEmpty() && n.intFin == QLatin1String("Sim"))
            d.somaPrazos = Database::scalar(f->prazos, parametros(f->prazos, l)).toLongLong();
        if (!f->grupoQuinto.isEmpty()) {
            const QString grupo = valorRegra(sentido, n.modEnv, RegraFixa::GrupoQuintoValor);
            // With no rule for this source there is no group to count, and the count of zero
            // leaves the fifth amounts empty.
            if (!grupo.isEmpty())
                d.itensGrupoQuinto = Database::scalar(f->grupoQuinto,
                                                      parametros(f->grupoQuinto, l, {{QStringLiteral("GRUPO"), grupo}}))
                                         .toInt();
        }

        QStringList erros;
        // A single refused value ends the whole run, with the note named in the message; no line
        // is skipped to save the rest.
        if (!escritor.registro(r1, valoresR1(sentido, n, d), erros))
            throw Erro(QStringLiteral("%1: %2").arg(descricao(n), erros.join(QStringLiteral("; "))));

        // The source's name opens the key because two sources can share key columns and values.
        // The bar between the parts keeps 1 and 23 from reading like 12 and 3.
        QString chave = n.modEnv;
        for (const QString &c : f->chaveNota.split(u';'))
            chave += u'|' + l.value(c).toString();
        // R2 lines must directly follow the R1 line they belong to. A sale under two CFOPs gives
        // R1, its classes, R1, its classes; for a source that reads the whole note, the classes
        // follow the note's first row only.
        if (f->classesPorCfop || !classesEscritas.contains(chave)) {
            classesEscritas.insert(chave);
            QSqlQuery q = Database::exec(f->classes, parametros(f->classes, l));
            while (q.next()) {
                const Classe c{q.value(0).toString(), decimal(q.value(1)), decimal(q.value(2))};
                if (!escritor.registro(r2, valoresR2(c), erros))
                    throw Erro(QStringLiteral("%1: %2").arg(descricao(n), erros.join(QStringLiteral("; "))));
            }
        }

        // Once per note, not per row. At a second row the note already holds the new mark, which
        // would be saved as its previous value and make the restoration below useless.
        if (!marcadas.contains(chave)) {
            marcadas.insert(chave);
            // The mark's previous values, read inside the same transaction.
            const QString tabela = f->marca.section(u' ', 1, 1);
            // From "UPDATE FatPed SET ... WHERE CODEMP = :EMPRES ..." the line above takes
            // "FatPed" and this one the condition, so the reading, the mark and its undoing all
            // address the same record.
            const QString onde = f->marca.mid(f->marca.indexOf(QLatin1String(" WHERE ")));
            const QVariantMap p = parametros(f->marca, l);
            QSqlQuery antes = Database::exec(QStringLiteral("SELECT FLGATU, FLGENV FROM ") + tabela + onde, p);
            if (antes.next()) {
                // The old values travel with the key parameters in one map; the ANT_ prefix keeps
                // them from colliding with a key column. They are kept as read, not passed through
                // Database::cleaned().
                QVariantMap pa = p;
                pa.insert(QStringLiteral("ANT_FLGATU"), antes.value(0));
                pa.insert(QStringLiteral("ANT_FLGENV"), antes.value(1));
                anteriores << MarcaAnterior{QStringLiteral("UPDATE ") + tabela
                                                + QStringLiteral(" SET FLGATU = :ANT_FLGATU, FLGENV = :ANT_FLGENV") + onde,
                                            pa};
            }
            // Must follow the reading above, or the values saved would be the new ones.
            Database::exec(f->marca, p);
        }
        ++feitas;
        // Called once per row of the selection, after its lines are written and its note marked,
        // so both numbers count rows and not notes.
        if (opcoes.progresso)
            opcoes.progresso(feitas, int(linhas.size()));
    }

    // Held by pointer so that it can end here, after the last row's statement, rather than at the
    // end of the function, which would be past the commit.
    cache.reset();

    const QByteArray &conteudo = escritor.conteudo();
    // Written and flushed while the marks can still be undone, so a full disk shows up here and
    // not after the commit.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    // The last point at which an exception from the caller still leaves both the notes and the
    // earlier file as they were.
    if (opcoes.antesDoCommit)
        opcoes.antesDoCommit();
    // The database goes first because its marks can be put back by a further update, as done
    // below, whereas a file already renamed over the earlier one could not be taken back.
    t.commit();

    if (!arquivo.commit()) {
        // Copied before the restoration runs, so the message reports why the file failed.
        const QString motivo = arquivo.errorString();
        // The marks are committed but the file is not there: they are put back as they were.
        TransactionScope volta;
        // A new transaction is needed, as the first is already committed. Each note appears once
        // in the list, so the order of the updates does not matter.
        for (const MarcaAnterior &m : anteriores)
            Database::exec(m.sql, m.parametros);
        volta.commit();
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, motivo));
    }
    // Reached only with both commits done. The total is the writer's own count and the path is
    // made absolute, so it no longer depends on the working folder.
    return Resultado{QFileInfo(caminho).absoluteFilePath(), escritor.total()};
}

} // namespace EnvioContabil
