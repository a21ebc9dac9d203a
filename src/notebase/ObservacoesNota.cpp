/*
 * Composes the eight complementary lines of a note, on paper or for the NF-e. The items' fiscal
 * texts are read from the database, grouped by code with their IPI classes, and poured word by
 * word into a Linhas buffer, followed by the header's observation. The own operation's ICMS lines
 * come last, in lines still empty. What finds no room is collected apart and handed back through
 * `sobras`. The NF-e path differs in its width, its CFOPs, the totals it shows and the markers it
 * replaces afterwards.
 */
#include "notebase/ObservacoesNota.h"

#include <QSqlQuery>

#include "platform/db/Database.h"

namespace {
// The names must match the placeholders of OBN_ONDE, as the two are used together.
QVariantMap obnChave(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}

// Starts with a blank because it is glued straight to a table name; further conditions are
// appended with " and".
const QString OBN_ONDE = QStringLiteral(" where CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                                        " and SEQLIB = :SeqLib and SEQFAT = :SeqFat");

/// The CFOPs are written with or without the dot ("6.403", "6403").
bool obnSubstituicao(const QString &cfop)
{
    const QString c = cfop.trimmed();
    return c == QLatin1String("6.403") || c == QLatin1String("6.411") || c == QLatin1String("6403")
        || c == QLatin1String("6411");
}

QString obnTexto(const QVariant &v) { return Database::cleaned(v).toString(); }
}

namespace ObservacoesNota {

// Lines are only ever filled forwards: once a piece moves on, the shorter line behind it is not
// tried again. With 80 characters, a line of 70 takes a piece of 9 (70 + 1 + 9 = 80), while one of
// 10 goes to the next line. The blank is counted on an empty line too, so the longest piece that
// fits there has 79. A separator is expected to be one character.
void Linhas::coloca(const QString &peca, const QString &separador)
{
    while (m_n <= kLinhas && m_l.at(m_n - 1).size() + 1 + peca.size() > m_largura)
        ++m_n;
    if (m_n > kLinhas) {
        if (!peca.trimmed().isEmpty())
            m_sobras << peca.trimmed();
        return;
    }
    QString &l = m_l[m_n - 1];
    // A line holding only blanks counts as empty and is replaced, so no line begins with a
    // separator.
    if (l.trimmed().isEmpty())
        l = peca;
    else
        l += separador + peca;
}

void Linhas::colocaPalavras(const QString &texto)
{
    // Split at every blank, so two blanks in a row give an empty word.
    for (const QString &palavra : texto.split(QLatin1Char(' ')))
        coloca(palavra, QStringLiteral(" "));
}

void Linhas::acrescentaBranco()
{
    if (m_n <= kLinhas)
        m_l[m_n - 1] += QLatin1Char(' ');
}

// Looks at the lines themselves, not at the one being filled, and does not move m_n; the width is
// not checked, so the text must be short.
bool Linhas::naPrimeiraVazia(const QString &texto, int primeira)
{
    for (int i = qMax(1, primeira); i <= kLinhas; ++i) {
        if (m_l.at(i - 1).trimmed().isEmpty()) {
            m_l[i - 1] = texto;
            return true;
        }
    }
    m_sobras << texto;
    return false;
}

bool operacaoPropria(const QString &codCf1, const QString &codCf2)
{
    return obnSubstituicao(codCf1) || obnSubstituicao(codCf2);
}

QStringList compoe(const QList<TextoFiscal> &textos, const QString &obsFat, const Decimal &baseIcm,
                   const Decimal &valorIcm, QStringList *sobras)
{
    // Either amount above zero is enough to show the own operation.
    return compoe(textos, obsFat, baseIcm > Decimal() || valorIcm > Decimal(), baseIcm, valorIcm, kLargura, sobras);
}

QStringList compoe(const QList<TextoFiscal> &textos, const QString &obsFat, bool propria, const Decimal &baseIcm,
                   const Decimal &valorIcm, int largura, QStringList *sobras)
{
    Linhas l(largura);
    for (const TextoFiscal &t : textos) {
        // Since the classes are read with blanks first, a single item without a class is enough to
        // leave its whole text out.
        if (t.codigo.trimmed().isEmpty() || t.classes.isEmpty() || t.classes.first().trimmed().isEmpty())
            continue;
        // The first class follows whatever the line holds after a blank, the others after a slash.
        // Classes "A" and "B" with the text "X Y" give "A/B  X Y": one blank from acrescentaBranco
        // and one from the first word's separator.
        for (int i = 0; i < t.classes.size(); ++i)
            l.coloca(t.classes.at(i).trimmed(), i == 0 ? QStringLiteral(" ") : QStringLiteral("/"));
        l.acrescentaBranco();
        l.colocaPalavras(t.texto.trimmed());
    }
    if (!obsFat.trimmed().isEmpty())
        l.colocaPalavras(obsFat);
    if (propria) {
        const QString formato = QStringLiteral("###,###,##0.00");
        l.naPrimeiraVazia(QStringLiteral("OPERACAO PROPRIA"), 1);
        l.naPrimeiraVazia(QStringLiteral("BASE DE CALCULO = ") + formatNumber(baseIcm, formato), 2);
        l.naPrimeiraVazia(QStringLiteral("VALOR DO ICMS = ") + formatNumber(valorIcm, formato), 3);
    }
    if (sobras)
        *sobras = l.sobras();
    return l.linhas();
}

// The leftovers go in with the last arg, so a "%1" typed in them is not taken for a placeholder.
QString mensagemSobras(const QStringList &sobras)
{
    return QStringLiteral("Os Textos Fiscais e as Observações não Couberam nas %1 Linhas de Informações Complementares. "
                          "Não Incluído:\n%2\nConfira e Complete as Linhas.")
        .arg(kLinhas)
        .arg(sobras.join(QLatin1Char(' ')));
}

QList<TextoFiscal> textosFiscais(const ChaveNota &chave)
{
    return textosFiscais(QStringLiteral("FatPe2"), OBN_ONDE, obnChave(chave));
}

// `tabelaItens` and `onde` become part of the statement as they are, and only `parametros` is
// bound; `onde` must begin with a blank. The left join keeps a code that has no text in EstTxf.
// Grouping compares each row with the one before, so it depends on the order by.
QList<TextoFiscal> textosFiscais(const QString &tabelaItens, const QString &onde, const QVariantMap &parametros)
{
    // The distinct classes of each text, a blank class first (it leaves the text out), with the
    // text beside them.
    QSqlQuery q = Database::exec(
        QStringLiteral("select g.CODTXF, g.CLSIPI, t.DSCTXF from (select distinct CODTXF, CLSIPI from ") + tabelaItens
            + onde
            + QStringLiteral(") g left join EstTxf t on t.CODTXF = g.CODTXF"
                             " order by g.CODTXF nulls first, g.CLSIPI nulls first"),
        parametros);
    QList<TextoFiscal> r;
    // An empty first code would equal the initial codigoAnterior, and without this flag no entry
    // would exist for its class to be added to.
    bool primeiro = true;
    QString codigoAnterior;
    while (q.next()) {
        const QString codigo = obnTexto(q.value(0));
        if (primeiro || codigo != codigoAnterior) {
            r.append({codigo, {}, obnTexto(q.value(2))});
            codigoAnterior = codigo;
            primeiro = false;
        }
        r.last().classes << obnTexto(q.value(1));
    }
    return r;
}

QList<TextoFiscal> semTextosComPrimeiroVazio(const QList<TextoFiscal> &textos)
{
    // Only the first entry is examined, which relies on the query placing an empty code ahead of
    // the others.
    if (!textos.isEmpty() && textos.first().codigo.trimmed().isEmpty())
        return {};
    return textos;
}

// The sums travel as whole cents and are rebuilt with two decimals: 1234.56 is read as 123456.
// `onde` must already contain the where, since the CFOP condition is added with "and".
void icmsOperacaoPropria(const QString &tabelaItens, const QString &onde, const QVariantMap &parametros, Decimal &base,
                         Decimal &valor)
{
    QSqlQuery q = Database::exec(QStringLiteral("select cast(round(coalesce(sum(BASICM), 0) * 100) as bigint),"
                                                " cast(round(coalesce(sum(TOTICM), 0) * 100) as bigint) from ")
                                     + tabelaItens + onde
                                     + QStringLiteral(" and CODCFO in ('6.403', '6.411', '6403', '6411')"),
                                 parametros);
    base = Decimal();
    valor = Decimal();
    if (q.next()) {
        base = Decimal::fromUnits(q.value(0).toLongLong(), 2);
        valor = Decimal::fromUnits(q.value(1).toLongLong(), 2);
    }
}

void icmsOperacaoPropria(const ChaveNota &chave, Decimal &base, Decimal &valor, bool nfe)
{
    QSqlQuery q = Database::exec(QStringLiteral("select cast(round(coalesce(sum(BASICM), 0) * 100) as bigint),"
                                                    " cast(round(coalesce(sum(TOTICM), 0) * 100) as bigint) from FatPe2") + OBN_ONDE
                                     + (nfe ? QStringLiteral(" and CODCFO in ('5.403', '6.403', '6.411', '5403', '6403', '6411')")
                                            : QStringLiteral(" and CODCFO in ('6.403', '6.411', '6403', '6411')")),
                                 obnChave(chave));
    base = Decimal();
    valor = Decimal();
    if (q.next()) {
        base = Decimal::fromUnits(q.value(0).toLongLong(), 2);
        valor = Decimal::fromUnits(q.value(1).toLongLong(), 2);
    }
}

QStringList compoe(const ChaveNota &chave, const QString &obsFat, const QString &codCf1, const QString &codCf2,
                   QStringList *sobras)
{
    Decimal base, valor;
    // When neither CFOP asks for it the sums are not read, and the untouched zeros make the next
    // compoe leave the own operation out.
    if (operacaoPropria(codCf1, codCf2))
        icmsOperacaoPropria(chave, base, valor);
    return compoe(textosFiscais(chave), obsFat, base, valor, sobras);
}

bool operacaoPropriaNFe(const QString &codCf1, const QString &codCf2)
{
    auto propria = [](const QString &cfop) {
        const QString c = cfop.trimmed();
        return c == QLatin1String("5.403") || c == QLatin1String("5403") || obnSubstituicao(c);
    };
    return propria(codCf1) || propria(codCf2);
}

QString SubstituiMarcadores(const QString &texto, const Totais &t) { return nfe::substituiMarcadores(texto, t); }

// The whole line is replaced, so anything else written on it is lost. A base of 1234.5 gives "BASE
// DE CALCULO = 1234,50". A line with both marks ends as the base line, because the first rule has
// removed the second mark.
void atualizaBaseValor(QStringList &linhas, const Decimal &basIcm, const Decimal &totIcm)
{
    const struct
    {
        QString marca;
        Decimal valor;
    } regras[] = {{QStringLiteral("BASE DE CALCULO ="), basIcm}, {QStringLiteral("VALOR DO ICMS ="), totIcm}};
    for (const auto &r : regras)
        for (QString &l : linhas)
            if (l.contains(r.marca))
                l = r.marca + QLatin1Char(' ') + formatNumber(r.valor.rounded(2), QStringLiteral("0.00"));
}

QStringList compoeNFe(const ChaveNota &chave, const QString &obsFat, const QString &codCf1, const QString &codCf2,
                      const Totais &t, QStringList *sobras)
{
    bool propria = false;
    if (operacaoPropriaNFe(codCf1, codCf2)) {
        Decimal base, valor;
        icmsOperacaoPropria(chave, base, valor, true);
        // The items' sums only decide whether the lines appear; the amounts printed are the
        // header's, in `t`.
        propria = base > Decimal() || valor > Decimal();
    }
    QStringList l = compoe(textosFiscais(chave), obsFat, propria, t.basIcm, t.totIcm, kLarguraNFe, sobras);
    // Markers are replaced after the text has been broken into lines, so the width was measured
    // with the markers still in place.
    for (QString &linha : l)
        linha = SubstituiMarcadores(linha, t);
    return l;
}

// Cuts the lines in place and names them counting from 1: if the first and third are too long, the
// message lists "1, 3".
QString cortaLinhas(QStringList &linhas, int largura)
{
    QStringList cortadas;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas.at(i).size() > largura) {
            linhas[i].truncate(largura);
            cortadas << QString::number(i + 1);
        }
    }
    if (cortadas.isEmpty())
        return {};
    return QStringLiteral("Linha(s) %1 das Informações Complementares Passaram de %2 Caracteres e Foram Cortadas. "
                          "Confira o Texto.")
        .arg(cortadas.join(QStringLiteral(", ")))
        .arg(largura);
}
}
