/*
 * Checks a parsed NF-e request and writes it out as the nfeProc XML of an authorised note. The two
 * halves are independent: validaPedido compares the request with its own access key and the
 * caller's context, while montaNfeProc walks the records in the order of the schema and streams
 * elements through MontaNFe. The readers of MontaNFe trim, check and format a field and, on a bad
 * value, add a text to one shared fault list instead of stopping, so a single pass gathers the
 * faults of the whole note. Because the XML is streamed, the order of calls is the order of the
 * elements. The bytes come back even when faults were found, so a caller has to look at the fault
 * list before using them.
 */
#include "NotaNFe.h"

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include "nfe/ContratoNFe.h"
#include "nfe/RegistrosPedido.h"
#include "nfe/RegrasSefaz.h"
#include "services/NFeUtil.h"

namespace standin {

namespace {

using nfe::PedidoLido;
using nfe::RegistroLido;

/// An amount field in cents; -1 when it does not read as an amount.
qint64 centavos(const QString &campo)
{
    // Digits are required on both sides of the point: "12." and ".5" are refused here, as is a
    // decimal comma. The text is trimmed first, so blanks around the amount do no harm.
    static const QRegularExpression valor(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString t = campo.trimmed();
    if (!valor.match(t).hasMatch())
        return -1;
    // The amount is taken apart as text, so no binary fraction can shift a cent.
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    // Decimals are padded and then cut to two, not rounded: "12.5" gives "50" and 1250 cents,
    // "12.999" gives "99" and 1299 cents.
    const QString dec = (ponto < 0 ? QString() : t.mid(ponto + 1)).leftJustified(2, QLatin1Char('0')).left(2);
    // The sign is read from the whole text because the integer part loses it when it is zero:
    // "-0.50" has "-0", which converts to 0, and the decimals must still count as -50.
    return inteira.toLongLong() * 100 + dec.toLongLong() * (t.startsWith(QLatin1Char('-')) ? -1 : 1);
}

// Builds a fault in the same form as those the request's reader records, so both kinds can stand
// in one list. Callers pass field 0 when the fault concerns the record as a whole and no single
// field.
QString linhaErro(const RegistroLido &r, int campo, const QString &mensagem)
{
    nfe::ErroPedido e;
    e.registro = r.codigo;
    e.linha = r.linha;
    e.campo = campo;
    e.mensagem = mensagem;
    return e.texto();
}

// Expects an amount that is not negative, since quotient and remainder would each carry a sign.
// The caller passes a sum of terms floored at zero. 1205 becomes "12.05": the remainder is padded
// to two digits.
QString reais(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

/// A field as the XML takes it: trimmed, escapes of the request undone.
QString v(const RegistroLido &r, int n) { return semEscapes(r.campo(n).trimmed()); }

} // namespace

// The XML writer escapes the text again on output, so an escape left in place would be escaped
// twice and reach the reader of the XML as literal characters.
QString semEscapes(const QString &texto) { return DesfazEscapesXML(texto); }

// Rebuilds the 44-digit key after the emission type or the numeric code changes. Counting from 0,
// positions 0 to 33 are kept, 34 is the emission type, 35 to 42 the numeric code and 43 the check
// digit. The emission type must be a single digit, or the key grows beyond 44.
QString chaveDefinitiva(const QString &chaveProvisoria, int tipoEmissao, bool outra)
{
    // Eight digits from position 35. The emission type just before them is replaced by the
    // argument, so it is not carried over from the provisional key.
    QString codigo = chaveProvisoria.mid(35, 8);
    if (outra) {
        // Adding a constant modulo 10^8 always gives a code different from the one before, and the
        // same request gives the same second key each time. For example 90000000 + 31415926 =
        // 121415926, which wraps to 21415926.
        const qint64 c = (codigo.toLongLong() + 31415926) % 100000000;
        // The sum can have fewer than eight digits after wrapping, so zeros are put back in front:
        // 70000000 + 31415926 wraps to 1415926 and is written "01415926". Without them every later
        // position of the key would shift.
        codigo = QStringLiteral("%1").arg(c, 8, 10, QLatin1Char('0'));
    }
    const QString base = chaveProvisoria.left(34) + QString::number(tipoEmissao) + codigo;
    // The check digit covers the 43 digits before it, so it has to be computed again after either
    // of them has changed.
    return base + DigitoMod11(base);
}

// Gathers the faults as texts and returns them all; an empty list means that none of the checks
// here failed. Apart from a missing head or identification record, no fault ends the checks early.
QStringList validaPedido(const PedidoLido &lido, const ContextoPedido &contexto)
{
    // The check of the record order works on a copy, so the caller's request stays as it was. The
    // faults are read from this copy afterwards, not from `lido`.
    PedidoLido pedido = lido;
    nfe::verificaOrdem(pedido, contexto.familia);
    // Every fault names its record: a fault of a whole line (its line end) takes the code of
    // the record on that line.
    QHash<int, QString> codigos;
    // Maps the line number to the record's code. Should two records share a line, the later one
    // wins.
    for (const RegistroLido &r : pedido.registros)
        codigos.insert(r.linha, r.codigo);
    QStringList erros;
    // Taken by value because the record code may be filled in before the text is made. A line that
    // holds no known record leaves the code empty.
    for (nfe::ErroPedido e : pedido.erros) {
        if (e.registro.isEmpty())
            e.registro = codigos.value(e.linha);
        erros << e.texto();
    }

    // The key is read from the first of these records and compared with fields of the first
    // identification record; any further ones are not looked at here.
    const QVector<RegistroLido> cab = pedido.doCodigo(QString::fromLatin1(nfe::reg::Cabecalho));
    const QVector<RegistroLido> ide = pedido.doCodigo(QString::fromLatin1(nfe::reg::Identificacao));
    // Without both records there is nothing to compare the key with, and first() on an empty
    // vector is not allowed. The general message is added when no earlier fault explains the
    // refusal, so the list returned from here is never empty.
    if (cab.isEmpty() || ide.isEmpty()) {
        if (erros.isEmpty())
            erros << QStringLiteral("Requisição sem os registros QV0201 e QV0202.");
        return erros;
    }
    const RegistroLido &c = cab.first();
    const QString chave = c.campo(3).trimmed();
    // Compared as text after trimming both sides, so a configured key with blanks inside or a
    // missing leading zero differs.
    if (chave != contexto.chaveConfig.trimmed())
        erros << linhaErro(c, 3, QStringLiteral("chave de acesso %1 difere da chave informada em Config.ini (%2).")
                                     .arg(chave, contexto.chaveConfig.trimmed()));
    // The form is tested before the check digit: the digit is computed from the first 43
    // characters and means nothing unless all 44 are digits.
    if (!QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(chave).hasMatch())
        erros << linhaErro(c, 3, QStringLiteral("chave de acesso não tem 44 dígitos: \"%1\".").arg(chave));
    else if (DigitoMod11(chave.left(43)) != chave.right(1))
        erros << linhaErro(c, 3, QStringLiteral("dígito verificador da chave de acesso inválido (esperado %1).")
                                     .arg(DigitoMod11(chave.left(43))));
    const RegistroLido &i = ide.first();
    // The comparisons below cut the key at fixed positions. With another length they would add a
    // string of follow-up faults to the one already reported for the key itself.
    if (chave.size() == 44) {
        if (i.campo(2).trimmed() != chave.left(2))
            erros << linhaErro(i, 2, QStringLiteral("código da UF %1 difere da chave de acesso.").arg(i.campo(2)));
        // Nine digits from position 34: the emission type and the eight-digit code together. The
        // comparison is of text, so the field must keep its leading zeros.
        if (i.campo(3).trimmed() != chave.mid(34, 9))
            erros << linhaErro(i, 3, QStringLiteral("código numérico %1 difere da chave de acesso (%2).")
                                         .arg(i.campo(3), chave.mid(34, 9)));
        if (i.campo(15).trimmed() != chave.right(1))
            erros << linhaErro(i, 15, QStringLiteral("dígito verificador %1 difere da chave de acesso (%2).")
                                          .arg(i.campo(15), chave.right(1)));
        // Compared as numbers, because the key pads the note number to nine digits: "123" in the
        // field agrees with "000000123" in the key. A field that is no number counts as 0.
        if (i.campo(8).trimmed().toLongLong() != chave.mid(25, 9).toLongLong())
            erros << linhaErro(i, 8, QStringLiteral("número da nota %1 difere da chave de acesso.").arg(i.campo(8)));
    }
    // A context number of zero or less switches this comparison off. The difference from the key
    // was tested above, so a wrong number can be reported twice, once against each source.
    if (contexto.numero > 0 && i.campo(8).trimmed().toLongLong() != contexto.numero)
        erros << linhaErro(i, 8, QStringLiteral("número da nota %1 difere do número do pedido (%2).")
                                     .arg(i.campo(8).trimmed())
                                     .arg(contexto.numero));
    // The check works one way: a contingency context needs the record, while a record in a request
    // outside contingency is not reported here.
    const bool temContingencia = !pedido.doCodigo(QString::fromLatin1(nfe::reg::Contingencia)).isEmpty();
    if (contexto.contingencia && !temContingencia)
        erros << linhaErro(c, 0, QStringLiteral("requisição de contingência sem o registro QV1201."));

    // The totals against their items are the authority's rules (nfe/RegrasSefaz), which the
    // program applies next with their rejection codes; the instalments add up to the invoice.
    const QVector<RegistroLido> fatura = pedido.doCodigo(QString::fromLatin1(nfe::reg::Fatura));
    const QVector<RegistroLido> duplicatas = pedido.doCodigo(QString::fromLatin1(nfe::reg::Duplicata));
    // Needs both kinds of record: an invoice without instalments is accepted as it is.
    if (!fatura.isEmpty() && !duplicatas.isEmpty()) {
        // Summed in whole cents. With 33.34, 33.33 and 33.33 the sum is 3334 + 3333 + 3333 =
        // 10000, which equals an invoice of 100.00 exactly.
        qint64 parcelas = 0;
        // An instalment that does not read comes back as -1 and is raised to 0, so it cannot take
        // a cent off the sum.
        for (const RegistroLido &d : duplicatas)
            parcelas += qMax<qint64>(0, centavos(d.campo(8)));
        // An unreadable net value is -1 while the sum is never below 0, so the two differ and the
        // fault is reported without a test of its own.
        if (parcelas != centavos(fatura.first().campo(5)))
            erros << linhaErro(fatura.first(), 5, QStringLiteral("valor líquido da fatura %1 difere da soma das "
                                                                 "duplicatas (%2).")
                                                      .arg(fatura.first().campo(5).trimmed(), reais(parcelas)));
    }
    return erros;
}

namespace {

/// The NF-e of a request, written as the schema of the NF-e 4.00 takes it: every value read
/// from its record field, checked against what its element accepts; a value that no valid
/// element can carry is a fault naming the record, its line and the field.
class MontaNFe
{
public:
    // Keeps references to the writer and the list, which must both outlive this object. In
    // montaNfeProc they are declared before it for that reason.
    MontaNFe(QXmlStreamWriter &x, QStringList &erros) : m_x(x), m_erros(erros) {}

    // Records the fault and returns to the caller, which goes on writing. The XML made after a
    // fault may hold empty or doubtful elements and serves no purpose beyond finding the remaining
    // faults.
    void falha(const RegistroLido &r, int campo, const QString &mensagem) { m_erros << linhaErro(r, campo, mensagem); }

    // Writes the element even when the text is empty, as happens after a reader has refused its
    // field. Optional elements therefore need their test before this call.
    void elemento(const QString &nome, const QString &texto) { m_x.writeTextElement(nome, texto); }
    // Each call needs one matching fecha() on every path, early returns included: the writer
    // closes the innermost open element and cannot tell that another one was meant.
    void abre(const QString &nome) { m_x.writeStartElement(nome); }
    void fecha() { m_x.writeEndElement(); }

    /// A text of the schema (no blank at either end, characters of Latin-1 only), `min` to
    /// `max` characters; an empty one is left out unless the element is required.
    QString texto(const RegistroLido &r, int n, const QString &nome, int min, int max, bool obrigatorio)
    {
        // Escapes are undone before the length is measured, so the limits apply to the characters
        // the XML will carry and not to the longer spelling in the request.
        const QString t = v(r, n);
        if (t.isEmpty()) {
            if (obrigatorio)
                falha(r, n, QStringLiteral("%1 não informado.").arg(nome));
            return {};
        }
        // Control characters, tab and line break among them, are refused along with anything above
        // U+00FF: "ç" (U+00E7) passes, the euro sign (U+20AC) does not.
        for (QChar c : t)
            if (c.unicode() < 0x20 || c.unicode() > 0xFF) {
                // Returning at the first bad character keeps it to one fault per field, however
                // many such characters follow.
                falha(r, n, QStringLiteral("%1 tem o caractere \"%2\", que a NF-e não aceita.").arg(nome, QString(c)));
                return {};
            }
        // The minimum matters for filled fields only, since an empty text has already left above.
        // A text that is too long is refused, not cut.
        if (t.size() < min || t.size() > max) {
            falha(r, n, QStringLiteral("%1 \"%2\" deve ter de %3 a %4 caracteres.").arg(nome, t).arg(min).arg(max));
            return {};
        }
        return t;
    }
    // `elementoNome` is the tag and `nome` the wording used in faults. A refused or empty text
    // leaves the element out altogether, unlike the writers of codes and amounts, which would
    // write it empty.
    void escreveTexto(const RegistroLido &r, int n, const QString &elementoNome, const QString &nome, int min, int max,
                      bool obrigatorio)
    {
        const QString t = texto(r, n, nome, min, max, obrigatorio);
        if (!t.isEmpty())
            elemento(elementoNome, t);
    }

    /// A code that must match `padrao` (a regular expression of the schema).
    QString codigo(const RegistroLido &r, int n, const QString &nome, const QString &padrao, bool obrigatorio = true)
    {
        // Reads the field trimmed but with the request's escapes left as they are, unlike texto().
        const QString t = r.campo(n).trimmed();
        if (t.isEmpty() && !obrigatorio)
            return {};
        // The group around the pattern makes both anchors bind every alternative. Without it "SEM
        // GTIN|[0-9]{8}" would accept any text that merely begins with "SEM GTIN". A required
        // blank field also fails here and gets its own wording.
        if (!QRegularExpression(QStringLiteral("^(%1)$").arg(padrao)).match(t).hasMatch()) {
            falha(r, n, t.isEmpty() ? QStringLiteral("%1 não informado.").arg(nome)
                                    : QStringLiteral("%1 \"%2\" inválido.").arg(nome, t));
            return {};
        }
        return t;
    }

    /// An amount of the field in units of 10^-4; nullopt (and a fault) when it does not read.
    std::optional<qint64> numero(const RegistroLido &r, int n, const QString &nome)
    {
        // Sign, integer digits and decimals are captured apart. A point with nothing after it is
        // accepted: "12." reads as 12.
        static const QRegularExpression re(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]*))?$"));
        const QString t = r.campo(n).trimmed();
        // A blank field is zero and no fault. A value that must be filled in therefore has to be
        // asked for with `positivo` set in valor() or formata().
        if (t.isEmpty())
            return 0;
        const QRegularExpressionMatch m = re.match(t);
        // A fifth decimal is refused, because the unit of 10^-4 could not hold it and cutting it
        // would change the amount without notice.
        if (!m.hasMatch() || m.captured(3).size() > 4) {
            falha(r, n, QStringLiteral("%1 \"%2\" não é um valor.").arg(nome, t));
            return std::nullopt;
        }
        // "12.5" has its decimals padded to "5000" and gives 12 * 10000 + 5000 = 125000. The sign
        // is applied to the finished value, so "-0.5" is -5000 and not lost with the zero.
        const qint64 v = m.captured(2).toLongLong() * 10000 + m.captured(3).leftJustified(4, QLatin1Char('0')).toLongLong();
        return m.captured(1).isEmpty() ? v : -v;
    }
    /// The amount written with `decimais` decimals, as the schema's decimal types take it;
    /// `inteiros` bounds its integer digits; `positivo`: zero is not accepted either.
    QString valor(const RegistroLido &r, int n, const QString &nome, int decimais = 2, int inteiros = 13,
                  bool positivo = false)
    {
        // An empty result means that a fault has been recorded. Zero is not empty: it comes out as
        // "0.00" with the default two decimals.
        const std::optional<qint64> v = numero(r, n, nome);
        if (!v)
            return {};
        return formata(r, n, nome, *v, decimais, inteiros, positivo);
    }
    // Turns units of 10^-4 into text. It is separate from valor() so that a caller who has already
    // read the number can format it without reading the field, and reporting it, a second time.
    // `decimais` must lie between 0 and 4.
    QString formata(const RegistroLido &r, int n, const QString &nome, qint64 v, int decimais, int inteiros,
                    bool positivo)
    {
        // Negative values are refused in both modes; `positivo` adds zero and changes the wording.
        if (v < 0 || (positivo && v == 0)) {
            falha(r, n, positivo ? QStringLiteral("%1 deve ser maior que zero.").arg(nome)
                                 : QStringLiteral("%1 não pode ser negativo.").arg(nome));
            return {};
        }
        // The number of stored units in one unit of the last decimal to be written: 10 to the
        // power of 4 - decimais, so 100 for two decimals and 1 for four.
        qint64 escala = 1;
        for (int i = decimais; i < 4; ++i)
            escala *= 10;
        // Digits beyond the allowed decimals are a fault rather than rounded away. With two
        // decimals 125050 (12.5050) leaves 50 and is refused, while 125000 (12.5000) leaves
        // nothing, so trailing zeros are harmless.
        if (v % escala != 0) {
            falha(r, n, QStringLiteral("%1 tem mais de %2 casas decimais.").arg(nome).arg(decimais));
            return {};
        }
        // For 125000 and two decimals: 125000 / 100 = 1250 units, base 100, integer part 12,
        // remainder 50, written "12.50".
        const qint64 unidades = v / escala;
        qint64 base = 1;
        for (int i = 0; i < decimais; ++i)
            base *= 10;
        const QString inteira = QString::number(unidades / base);
        // Counts the digits of the converted number, so zeros in front of the amount in the
        // request do not use up the limit.
        if (inteira.size() > inteiros) {
            falha(r, n, QStringLiteral("%1 tem mais de %2 algarismos inteiros.").arg(nome).arg(inteiros));
            return {};
        }
        // The remainder is padded to the full number of decimals, so 1205 units become "12.05" and
        // not "12.5". Without decimals the point is dropped too.
        return decimais == 0 ? inteira
                             : inteira + QLatin1Char('.') + QStringLiteral("%1").arg(unidades % base, decimais, 10, QLatin1Char('0'));
    }
    void escreveValor(const RegistroLido &r, int n, const QString &elementoNome, const QString &nome, int decimais = 2,
                      int inteiros = 13)
    {
        // The element is written even if the amount was refused, then with an empty text and the
        // fault already on the list.
        elemento(elementoNome, valor(r, n, nome, decimais, inteiros));
    }
    /// A rate of the schema (up to 999.9999): written with two decimals.
    void escreveAliquota(const RegistroLido &r, int n, const QString &elementoNome, const QString &nome)
    {
        // Two decimals and at most three integer digits: "18" comes out as "18.00", "1000" is
        // refused.
        elemento(elementoNome, valor(r, n, nome, 2, 3));
    }
    // Tells whether the field holds an amount above zero; blank counts as no. An unreadable field
    // answers false but is also recorded as a fault by numero(), so asking has an effect and a
    // field asked about and then written may be reported more than once.
    bool positivo(const RegistroLido &r, int n)
    {
        const std::optional<qint64> v = numero(r, n, QString());
        return v && *v > 0;
    }

    /// CNPJ or CPF of a party: `cnpj` and `cpf` are its fields (0: none). A zero or blank field
    /// is no document; `obrigatorio`: one of the two must be there.
    bool documento(const RegistroLido &r, int cnpj, int cpf, const QString &quem, bool obrigatorio)
    {
        // Reduces "no such field" (index 0), blank and all zeros to one empty string, so that the
        // tests below need a single condition for a missing document.
        auto numeroDe = [&](int n) {
            const QString t = n > 0 ? r.campo(n).trimmed() : QString();
            return t.isEmpty() || QRegularExpression(QStringLiteral("^0+$")).match(t).hasMatch() ? QString() : t;
        };
        const QString a = numeroDe(cnpj), b = numeroDe(cpf);
        // With both fields filled the CNPJ decides and the CPF is not looked at, as the schema
        // takes one document per party.
        if (!a.isEmpty()) {
            if (QRegularExpression(QStringLiteral("^[0-9]{14}$")).match(a).hasMatch()) {
                elemento(QStringLiteral("CNPJ"), a);
                return true;
            }
            // A malformed document still returns true: the result says that one was given, not
            // that it was valid. A caller that falls back on another party's document, as the
            // delivery place does, must not do so here.
            falha(r, cnpj, QStringLiteral("CNPJ %1 \"%2\" deve ter 14 dígitos.").arg(quem, a));
            return true;
        }
        if (!b.isEmpty()) {
            // A CPF may come padded with zeros to the 14 places of a CNPJ. Three leading zeros in
            // a 14-character field are dropped to leave its 11 digits; other lengths are tested as
            // they stand.
            const QString cpfNum = b.size() == 14 && b.startsWith(QLatin1String("000")) ? b.right(11) : b;
            if (QRegularExpression(QStringLiteral("^[0-9]{11}$")).match(cpfNum).hasMatch()) {
                elemento(QStringLiteral("CPF"), cpfNum);
                return true;
            }
            falha(r, cpf, QStringLiteral("CPF %1 \"%2\" deve ter 11 dígitos.").arg(quem, b));
            return true;
        }
        if (obrigatorio)
            falha(r, cnpj, QStringLiteral("CNPJ ou CPF %1 não informado.").arg(quem));
        // Nothing was written. Unless the document was required there is no fault either, and the
        // caller decides what that means.
        return false;
    }

private:
    QXmlStreamWriter &m_x;
    QStringList &m_erros;
};

// Written as an alternation so that it can be passed straight to codigo() as a pattern. "EX" is
// not among the states; the carrier's state adds it where it is allowed.
const QString kUfs = QStringLiteral("AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO");

QString dataBarraParaIso(const QString &t)
{
    // A day that does not exist, such as 31 February, makes the date invalid and the result empty.
    // Callers take the empty text as the sign to record the fault.
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

/// The ICMS group of a situation code of the normal regime (CRT 3) or of the Simples Nacional
/// (CRT 1), with the elements that group takes.
void grupoIcms(MontaNFe &m, const RegistroLido &icms, bool simples)
{
    // Kept as text, because the number of characters tells the two families of codes apart. It
    // also goes into the XML unchanged.
    const QString cst = icms.campo(4).trimmed();
    // Read before the situation code is judged, so a bad origin is reported even when the group is
    // then refused.
    const QString orig = m.codigo(icms, 3, QStringLiteral("origem da mercadoria"), QStringLiteral("[0-8]"));
    // The base reduction: required (20, 70), optional before the base (51) or after it (90, 900).
    enum Reducao { Sem, Obrigatoria, Antes, Depois };
    // Writes the issuer's own ICMS from fields 5 to 9. The place of pRedBC depends on the group,
    // before vBC in some and after it in others, which is why the caller passes the position and
    // not just whether there is a reduction.
    auto base = [&](Reducao reducao) {
        m.elemento(QStringLiteral("modBC"), m.codigo(icms, 5, QStringLiteral("modalidade da base do ICMS"), QStringLiteral("[0-3]")));
        // For `Sem` the field is not read at all. `Obrigatoria` writes the rate even when it is
        // zero; the other two leave the element out unless it is above zero.
        const bool comReducao = reducao == Obrigatoria || (reducao != Sem && m.positivo(icms, 6));
        if (comReducao && reducao != Depois)
            m.escreveAliquota(icms, 6, QStringLiteral("pRedBC"), QStringLiteral("redução da base do ICMS"));
        m.escreveValor(icms, 7, QStringLiteral("vBC"), QStringLiteral("base do ICMS"));
        if (comReducao && reducao == Depois)
            m.escreveAliquota(icms, 6, QStringLiteral("pRedBC"), QStringLiteral("redução da base do ICMS"));
        m.escreveAliquota(icms, 8, QStringLiteral("pICMS"), QStringLiteral("alíquota do ICMS"));
        m.escreveValor(icms, 9, QStringLiteral("vICMS"), QStringLiteral("valor do ICMS"));
    };
    // modBCST: 4 (margem de valor agregado) when a margin is given, else 0 (preço tabelado).
    auto st = [&] {
        // The margin decides both modBCST and whether pMVAST appears, so it is read once and the
        // two cannot disagree.
        const bool margem = m.positivo(icms, 12);
        m.elemento(QStringLiteral("modBCST"), margem ? QStringLiteral("4") : QStringLiteral("0"));
        if (margem)
            m.escreveAliquota(icms, 12, QStringLiteral("pMVAST"), QStringLiteral("margem de valor agregado da substituição"));
        m.escreveValor(icms, 10, QStringLiteral("vBCST"), QStringLiteral("base da substituição tributária"));
        m.escreveAliquota(icms, 11, QStringLiteral("pICMSST"), QStringLiteral("alíquota da substituição tributária"));
        m.escreveValor(icms, 13, QStringLiteral("vICMSST"), QStringLiteral("valor da substituição tributária"));
    };
    // Writes the relieved amount and its reason as a pair, or neither when field 14 is not above
    // zero. `motivos` lists the reasons the current group takes.
    auto desonerado = [&](const QStringList &motivos) {
        if (!m.positivo(icms, 14))
            return;
        m.escreveValor(icms, 14, QStringLiteral("vICMSDeson"), QStringLiteral("ICMS desonerado"));
        // Going through a number drops zeros in front, so "09" matches "9" in the list. A reason
        // that is no number becomes "0", which none of the lists holds.
        const QString motivo = QString::number(icms.campo(15).trimmed().toInt());
        if (!motivos.contains(motivo))
            m.falha(icms, 15, QStringLiteral("motivo da desoneração %1 não é aceito com a situação %2 (aceitos: %3).")
                                  .arg(icms.campo(15).trimmed(), cst, motivos.join(QStringLiteral(", "))));
        m.elemento(QStringLiteral("motDesICMS"), motivo);
    };
    // Fields 16 and 17. Groups 201 and 900 write it after the substitution, so it must be called
    // after st().
    auto credito = [&] {
        m.escreveAliquota(icms, 16, QStringLiteral("pCredSN"), QStringLiteral("alíquota do crédito do Simples Nacional"));
        m.escreveValor(icms, 17, QStringLiteral("vCredICMSSN"), QStringLiteral("crédito do ICMS do Simples Nacional"));
    };
    // For fields that the chosen group has no element for. An amount there would vanish from the
    // XML while perhaps still counted in the totals, so it is reported instead of dropped.
    auto semValores = [&](const QList<int> &campos, const QString &porque) {
        for (int c : campos)
            if (m.positivo(icms, c))
                m.falha(icms, c, QStringLiteral("valor informado para a situação %1, %2.").arg(cst, porque));
    };

    // The group follows the code the request carries: a CSOSN (three digits) the Simples
    // Nacional's, a CST the normal regime's. A code of the other regime than the issuer's (the
    // NF-e's CRT) is the authority's rule (590, 591), applied to the NF-e made.
    Q_UNUSED(simples);
    const bool csosn = cst.size() == 3;
    // Several codes share one group. "41" opens ICMS40 and "300" opens ICMSSN102, while the code
    // written inside stays "41" or "300". A code without a shared group names its own, such as
    // ICMS20 or ICMSSN500.
    const QString grupo = (csosn ? QStringLiteral("ICMSSN") : QStringLiteral("ICMS"))
                          + (QStringList{QStringLiteral("41"), QStringLiteral("50")}.contains(cst) ? QStringLiteral("40")
                             : QStringList{QStringLiteral("103"), QStringLiteral("300"), QStringLiteral("400")}.contains(cst)
                                 ? QStringLiteral("102")
                             : cst == QLatin1String("203") ? QStringLiteral("202")
                                                           : cst);
    static const QStringList aceitos = {QStringLiteral("00"),  QStringLiteral("10"),  QStringLiteral("20"),
                                        QStringLiteral("30"),  QStringLiteral("40"),  QStringLiteral("41"),
                                        QStringLiteral("50"),  QStringLiteral("51"),  QStringLiteral("60"),
                                        QStringLiteral("70"),  QStringLiteral("90"),  QStringLiteral("101"),
                                        QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
                                        QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"),
                                        QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")};
    // Tested before anything is opened, so the return leaves the elements balanced. The same list
    // guarantees that the switch below finds a case for every code that gets there.
    if (!aceitos.contains(cst)) {
        m.falha(icms, 4, QStringLiteral("situação tributária do ICMS \"%1\" sem grupo de ICMS na NF-e.").arg(cst));
        return;
    }
    m.abre(QStringLiteral("ICMS"));
    m.abre(grupo);
    m.elemento(QStringLiteral("orig"), orig);
    m.elemento(csosn ? QStringLiteral("CSOSN") : QStringLiteral("CST"), cst);
    const QStringList deson = {QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("12")};
    // One switch can serve both families, because two-digit codes stay below 100 and three-digit
    // ones start at 101. "00" becomes case 0.
    const int c = cst.toInt();
    const QString semSt = QStringLiteral("que não tem substituição tributária");
    const QString semIcms = QStringLiteral("que não tem ICMS próprio");
    switch (c) {
    case 0:
        base(Sem);
        semValores({13}, semSt);
        break;
    case 10:
        base(Sem);
        st();
        break;
    case 20:
        // The reduction is written here even at zero, since these groups require the element. Case
        // 70 does the same.
        base(Obrigatoria);
        desonerado(deson);
        semValores({13}, semSt);
        break;
    case 30:
        // This group has substitution values but none for the issuer's own operation, hence the
        // check on field 9 at its end.
        st();
        desonerado({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("9")});
        semValores({9}, semIcms);
        break;
    case 40:
    case 41:
    case 50:
        // These three codes share one group and one list of reasons. They carry no amounts apart
        // from the relieved one, so own ICMS and substitution are both checked for stray values.
        desonerado({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                    QStringLiteral("16"), QStringLiteral("90")});
        semValores({9, 13}, QStringLiteral("isenta, não tributada ou suspensa"));
        break;
    case 51:
        base(Antes);
        semValores({13}, semSt);
        break;
    case 60:
        // The group is left with the origin and the code alone; the only work here is to refuse an
        // own ICMS amount.
        semValores({9}, QStringLiteral("cobrada antes por substituição tributária"));
        break;
    case 70:
        base(Obrigatoria);
        st();
        desonerado(deson);
        break;
    case 90:
        // The parts of group 90 are optional: own ICMS appears when its base or value is above
        // zero, substitution under the same rule. A record full of zeros gives a group with just
        // origin and code.
        if (m.positivo(icms, 7) || m.positivo(icms, 9))
            base(Depois);
        if (m.positivo(icms, 10) || m.positivo(icms, 13))
            st();
        desonerado(deson);
        break;
    case 101:
        credito();
        semValores({9, 13}, semIcms);
        break;
    case 102:
    case 103:
    case 300:
    case 400:
    case 500:
        // These codes write nothing beyond origin and code, so an ICMS value in field 9 would have
        // no place to go.
        semValores({9}, QStringLiteral("sem ICMS destacado"));
        break;
    case 201:
        st();
        credito();
        break;
    case 202:
    case 203:
        st();
        break;
    case 900:
        // Like 90, but with the credit of the Simples Nacional as a third optional part, decided
        // by its value in field 17.
        if (m.positivo(icms, 7) || m.positivo(icms, 9))
            base(Depois);
        if (m.positivo(icms, 10) || m.positivo(icms, 13))
            st();
        if (m.positivo(icms, 17))
            credito();
        break;
    default: break;
    }
    // Closes the group and then the ICMS element around it.
    m.fecha();
    m.fecha();
}

// Opens IPI with IPITrib or IPINT inside, depending on the situation code in field 7. It may also
// write nothing: for an item without a code and for one whose code is refused.
void grupoIpi(MontaNFe &m, const RegistroLido &ipi)
{
    const QString cst = ipi.campo(7).trimmed();
    // Codes that take base, rate and value. The list after it holds those that take the code
    // alone; together they are the accepted codes.
    static const QStringList tributado = {QStringLiteral("00"), QStringLiteral("49"), QStringLiteral("50"), QStringLiteral("99")};
    static const QStringList naoTributado = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                             QStringLiteral("05"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"),
                                             QStringLiteral("54"), QStringLiteral("55")};
    if (cst.isEmpty()) {
        // No IPI situation: an item outside the IPI, unless it carries IPI.
        if (m.positivo(ipi, 6))
            m.falha(ipi, 7, QStringLiteral("situação tributária do IPI não informada para um item com IPI."));
        return;
    }
    // Decided before the first element is opened, so that returning leaves nothing to close.
    if (!tributado.contains(cst) && !naoTributado.contains(cst)) {
        m.falha(ipi, 7, QStringLiteral("situação tributária do IPI \"%1\" inválida.").arg(cst));
        return;
    }
    m.abre(QStringLiteral("IPI"));
    // The framing code of the legal table (three digits); the item's taxation flag the field
    // otherwise holds ("Sim", "Nao") is no code: then 999, taxed as usual.
    const QString enquadramento = ipi.campo(3).trimmed();
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    m.elemento(QStringLiteral("cEnq"), tresDigitos.match(enquadramento).hasMatch() ? enquadramento : QStringLiteral("999"));
    if (tributado.contains(cst)) {
        m.abre(QStringLiteral("IPITrib"));
        m.elemento(QStringLiteral("CST"), cst);
        m.escreveValor(ipi, 4, QStringLiteral("vBC"), QStringLiteral("base do IPI"));
        m.escreveAliquota(ipi, 5, QStringLiteral("pIPI"), QStringLiteral("alíquota do IPI"));
        m.escreveValor(ipi, 6, QStringLiteral("vIPI"), QStringLiteral("valor do IPI"));
    } else {
        // IPINT has no element for a value, so an amount above zero is reported rather than lost.
        if (m.positivo(ipi, 6))
            m.falha(ipi, 6, QStringLiteral("valor do IPI informado para a situação %1, não tributada.").arg(cst));
        m.abre(QStringLiteral("IPINT"));
        m.elemento(QStringLiteral("CST"), cst);
    }
    // Both branches leave the inner group open, and these two calls close it and IPI.
    m.fecha();
    m.fecha();
}

/// PIS or COFINS: the group its situation code calls for.
void grupoPisCofins(MontaNFe &m, const RegistroLido &pc, const QString &imposto, int campoCst)
{
    // The same code serves both contributions because their fields lie at the same distances: code
    // at campoCst, base at +2, rate at +3, value at +4. PIS starts at 3 and reads 3, 5, 6 and 7;
    // COFINS starts at 8 and reads 8, 10, 11 and 12.
    QString cst = pc.campo(campoCst).trimmed();
    // A code sent without its leading zero is completed, so "1" becomes "01" before the two-digit
    // test.
    if (cst.size() == 1)
        cst.prepend(QLatin1Char('0'));
    const int c = cst.toInt();
    static const QRegularExpression doisDigitos(QStringLiteral("^[0-9]{2}$"));
    // The digits are tested together with the ranges, because toInt() returns 0 for text that is
    // no number and 0 lies in none of them.
    const bool valido = doisDigitos.match(cst).hasMatch() && ((c >= 1 && c <= 9) || (c >= 49 && c <= 56) || (c >= 60 && c <= 67)
                                                               || (c >= 70 && c <= 75) || c == 98 || c == 99);
    if (!valido) {
        m.falha(pc, campoCst, QStringLiteral("situação tributária do %1 \"%2\" inválida.").arg(imposto, pc.campo(campoCst).trimmed()));
        return;
    }
    const int base = campoCst + 2;
    const QString nome = imposto == QLatin1String("PIS") ? QStringLiteral("pPIS") : QStringLiteral("pCOFINS");
    m.abre(imposto);
    // The branches run upwards and rely on the check above: 1 and 2 here, then 3, then 4 to 9, and
    // the rest (49 and above) last.
    if (c <= 2) {
        m.abre(imposto + QStringLiteral("Aliq"));
        m.elemento(QStringLiteral("CST"), cst);
        m.escreveValor(pc, base, QStringLiteral("vBC"), QStringLiteral("base do %1").arg(imposto));
        m.escreveAliquota(pc, base + 1, nome, QStringLiteral("alíquota do %1").arg(imposto));
    } else if (c == 3) {
        // Taxed by quantity: the base is the quantity sold and the rate an amount per unit.
        m.abre(imposto + QStringLiteral("Qtde"));
        m.elemento(QStringLiteral("CST"), cst);
        // Quantities take four decimals and up to 12 integer digits, unlike the two decimals of a
        // money base.
        m.escreveValor(pc, base, QStringLiteral("qBCProd"), QStringLiteral("quantidade tributada do %1").arg(imposto), 4, 12);
        m.escreveValor(pc, base + 1, QStringLiteral("vAliqProd"), QStringLiteral("valor por unidade do %1").arg(imposto), 4, 11);
    } else if (c <= 9) {
        // This group holds the code alone. It closes its elements and returns by itself, because
        // the common end below would write a value element.
        if (m.positivo(pc, base + 2))
            m.falha(pc, base + 2, QStringLiteral("valor do %1 informado para a situação %2, não tributada.").arg(imposto, cst));
        m.abre(imposto + QStringLiteral("NT"));
        m.elemento(QStringLiteral("CST"), cst);
        m.fecha();
        m.fecha();
        return;
    } else {
        m.abre(imposto + QStringLiteral("Outr"));
        m.elemento(QStringLiteral("CST"), cst);
        m.escreveValor(pc, base, QStringLiteral("vBC"), QStringLiteral("base do %1").arg(imposto));
        m.escreveAliquota(pc, base + 1, nome, QStringLiteral("alíquota do %1").arg(imposto));
    }
    // The three groups that reach this line end with the same element, vPIS or vCOFINS, named from
    // the contribution.
    m.escreveValor(pc, base + 2, QStringLiteral("v") + imposto, QStringLiteral("valor do %1").arg(imposto));
    m.fecha();
    m.fecha();
}

/// An address of the NF-e: street to state, with the fields of its record.
struct CamposEndereco
{
    // Field numbers, not values. Callers fill them by position, as in {6, 7, 8, 9, 10, 11, 12}, so
    // changing the order here silently swaps the parts of every address.
    int lgr, nro, cpl, bairro, cMun, xMun, uf;
};

// Writes the parts that all addresses share and opens no element of its own: the caller opens
// enderEmit, enderDest or entrega, adds postal code, country and telephone where they belong, and
// closes it.
void endereco(MontaNFe &m, const RegistroLido &r, const CamposEndereco &c, const QString &quem, bool exterior)
{
    m.escreveTexto(r, c.lgr, QStringLiteral("xLgr"), QStringLiteral("logradouro %1").arg(quem), 2, 60, true);
    m.escreveTexto(r, c.nro, QStringLiteral("nro"), QStringLiteral("número do endereço %1").arg(quem), 1, 60, true);
    m.escreveTexto(r, c.cpl, QStringLiteral("xCpl"), QStringLiteral("complemento %1").arg(quem), 1, 60, false);
    m.escreveTexto(r, c.bairro, QStringLiteral("xBairro"), QStringLiteral("bairro %1").arg(quem), 2, 60, true);
    if (exterior) {
        // For a foreign address the three elements take fixed values and the municipality and
        // state fields of the record are not read, so whatever they hold causes no fault.
        m.elemento(QStringLiteral("cMun"), QStringLiteral("9999999"));
        m.elemento(QStringLiteral("xMun"), QStringLiteral("EXTERIOR"));
        m.elemento(QStringLiteral("UF"), QStringLiteral("EX"));
        return;
    }
    m.elemento(QStringLiteral("cMun"), m.codigo(r, c.cMun, QStringLiteral("código do município %1").arg(quem), QStringLiteral("[0-9]{7}")));
    m.escreveTexto(r, c.xMun, QStringLiteral("xMun"), QStringLiteral("município %1").arg(quem), 2, 60, true);
    m.elemento(QStringLiteral("UF"), m.codigo(r, c.uf, QStringLiteral("UF %1").arg(quem), kUfs));
}

} // namespace

// Writes the whole document from one request. `chave` must be the final key, since it goes into
// the Id, several elements of ide and the protocol; the protocol's values are copied in as given.
// With `erros` null the faults are lost and the caller cannot tell a good result from a bad one.
QByteArray montaNfeProc(const PedidoLido &pedido, const QString &chave, int tipoEmissao, const Protocolo &protocolo,
                        bool simplesNacional, QStringList *erros)
{
    // Gives the first record of a code, or a blank one if there is none. Optional records are
    // recognised further down by their empty `codigo`.
    auto um = [&pedido](const char *codigo) {
        const QVector<RegistroLido> r = pedido.doCodigo(QString::fromLatin1(codigo));
        return r.isEmpty() ? RegistroLido() : r.first();
    };
    const RegistroLido ide = um(nfe::reg::Identificacao);
    const RegistroLido emi = um(nfe::reg::Emitente);
    const RegistroLido dest = um(nfe::reg::Destinatario);
    const RegistroLido tot = um(nfe::reg::Totais);
    const RegistroLido transp = um(nfe::reg::Transporte);
    const RegistroLido inf = um(nfe::reg::InfAdicionais);
    const RegistroLido cont = um(nfe::reg::Contingencia);
    const RegistroLido exp = um(nfe::reg::Exportacao);
    const RegistroLido ent = um(nfe::reg::Entrega);
    const RegistroLido fat = um(nfe::reg::Fatura);

    // The writer keeps a pointer to the byte array and MontaNFe refers to the writer and the
    // faults, so the order of these declarations matters.
    QStringList falhas;
    QByteArray saida;
    QXmlStreamWriter x(&saida);
    MontaNFe m(x, falhas);
    x.setAutoFormatting(true);
    // With automatic formatting and an indent of 0, elements go on lines of their own without
    // leading blanks.
    x.setAutoFormattingIndent(0);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("nfeProc"));
    // Declared on the root element, so the elements below belong to the namespace without a
    // prefix.
    x.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeStartElement(QStringLiteral("NFe"));
    x.writeStartElement(QStringLiteral("infNFe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + chave);

    // The recipient's state alone decides whether the note goes abroad. The address form, the
    // postal code, the destination check and the need for an export record all follow from it.
    const bool exterior = dest.campo(11).trimmed() == QLatin1String("EX");
    m.abre(QStringLiteral("ide"));
    // State, numeric code, check digit and emission type come from the key and the argument, not
    // from the record's fields. chaveDefinitiva may have changed them since the request was
    // written, and the XML has to agree with its own key.
    m.elemento(QStringLiteral("cUF"), chave.left(2));
    m.elemento(QStringLiteral("cNF"), chave.mid(35, 8));
    m.escreveTexto(ide, 4, QStringLiteral("natOp"), QStringLiteral("natureza da operação"), 1, 60, true);
    m.elemento(QStringLiteral("mod"), v(ide, 6));
    // The conversion to a number removes padding: series "001" is written "1". The note number is
    // treated the same way.
    m.elemento(QStringLiteral("serie"), QString::number(v(ide, 7).toInt()));
    m.elemento(QStringLiteral("nNF"), QString::number(v(ide, 8).toLongLong()));
    // The request supplies the day; the time of day and the -03:00 offset are fixed.
    m.elemento(QStringLiteral("dhEmi"), v(ide, 9) + QStringLiteral("T08:00:00-03:00"));
    // A return's entry note (operation type "2", a 20-field identification) comes in: its
    // destination follows its items' CFOP, it is no sale to a final consumer, nobody present.
    const bool entradaDevolucao = v(ide, 11) == QLatin1String("2");
    // The entry of a returned sale is sent as type "2" in the request but written as "0" in the
    // XML. Other types pass through unchanged.
    m.elemento(QStringLiteral("tpNF"), entradaDevolucao ? QStringLiteral("0") : v(ide, 11));
    // The first item's CFOP decides for the whole note. Without any item the text stays empty and
    // the check of the destination below reports it.
    QString destinoCfop;
    if (entradaDevolucao)
        for (const RegistroLido &p : pedido.doCodigo(QString::fromLatin1(nfe::reg::Produto))) {
            destinoCfop = nfe::destinoSemCampo(true, v(p, 9), {}, {});
            break;
        }
    // An RMA note's identification ends before the destination and the consumer and presence
    // indicators too: its destination follows from the recipient's state against the issuer's.
    const bool semDestino = ide.campos.size() < 21;
    const QString idDest = entradaDevolucao ? destinoCfop
        : !semDestino                       ? QString::number(v(ide, 21).toInt())
                                            : nfe::destinoSemCampo(false, {}, v(dest, 11), v(emi, 12));
    // Applied to the result of all three ways of finding the destination, so a derived one is held
    // to the same values as one from the request.
    if (!QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.contains(idDest))
        m.falha(ide, 21, QStringLiteral("destino da operação \"%1\" inválido.").arg(ide.campo(21)));
    // Tested in both directions: destination 3 needs a recipient in "EX", and a recipient in "EX"
    // needs destination 3. A recipient abroad with destination 1 is refused as well.
    if ((idDest == QLatin1String("3")) != exterior)
        m.falha(ide, 21, QStringLiteral("destino da operação %1 não confere com a UF do destinatário (%2).")
                             .arg(idDest, dest.campo(11).trimmed()));
    m.elemento(QStringLiteral("idDest"), idDest);
    m.elemento(QStringLiteral("cMunFG"), m.codigo(ide, 12, QStringLiteral("município do fato gerador"), QStringLiteral("[0-9]{7}")));
    m.elemento(QStringLiteral("tpImp"), v(ide, 13));
    m.elemento(QStringLiteral("tpEmis"), QString::number(tipoEmissao));
    m.elemento(QStringLiteral("cDV"), chave.right(1));
    m.elemento(QStringLiteral("tpAmb"), v(ide, 16));
    m.elemento(QStringLiteral("finNFe"), v(ide, 17));
    // A request without the recipient's indicator (the shorter families' recipient ends before
    // it): the one the registration calls for, as the authority cross-checks it.
    const QString indIE = v(dest, 19).isEmpty() ? nfe::indicadorIE(v(dest, 16)) : v(dest, 19);
    // Nor the consumer's: a recipient who is not a contributor is a final consumer.
    m.elemento(QStringLiteral("indFinal"), semDestino ? nfe::consumidorFinalSemIndicador(indIE) : QString::number(m.codigo(ide, 22, QStringLiteral("indicador de consumidor final"), QStringLiteral("0?[01]")).toInt()));
    // The class [0-59] reads as 0 to 5, or 9. A zero in front is accepted and removed by the
    // conversion, so "01" is written "1". A refused code would come out as "0", with its fault on
    // the list.
    m.elemento(QStringLiteral("indPres"), semDestino ? QStringLiteral("0") : QString::number(m.codigo(ide, 23, QStringLiteral("indicador de presença"), QStringLiteral("0?[0-59]")).toInt()));
    m.elemento(QStringLiteral("procEmi"), v(ide, 18));
    m.elemento(QStringLiteral("verProc"), (ide.campo(19) + ide.campo(20)).trimmed());
    // The moment and reason of the contingency follow the presence of the record, not the emission
    // type passed in.
    if (!cont.codigo.isEmpty()) {
        const QDateTime dh = QDateTime::fromString(cont.campo(2).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dh.isValid())
            m.falha(cont, 2, QStringLiteral("momento da contingência \"%1\" inválido.").arg(cont.campo(2).trimmed()));
        m.elemento(QStringLiteral("dhCont"), dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00"));
        m.escreveTexto(cont, 3, QStringLiteral("xJust"), QStringLiteral("justificativa da contingência"), 15, 256, true);
    }
    // The documents the note refers to: an NF-e by its key, or a fiscal printer's coupon.
    for (const RegistroLido &ref : pedido.doCodigo(QString::fromLatin1(nfe::reg::DocReferenciado))) {
        // Each reference gets its own NFref, holding one of three forms chosen from what the
        // record fills in.
        m.abre(QStringLiteral("NFref"));
        const QString chaveRef = v(ref, 2);
        // A key field that is blank or all zeros counts as no key: for both, the number of zeros
        // equals the length. Anything else is taken as a key and must be a valid one.
        if (chaveRef.count(u'0') != chaveRef.size()) {
            if (!QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(chaveRef).hasMatch()
                || DigitoMod11(chaveRef.left(43)) != chaveRef.right(1))
                m.falha(ref, 2, QStringLiteral("chave da NF-e referenciada \"%1\" inválida.").arg(chaveRef));
            m.elemento(QStringLiteral("refNFe"), chaveRef);
        } else if (v(ref, 4) == QLatin1String("01") || v(ref, 4) == QLatin1String("02")) {
            // A paper note (model 1 or 1A): state, year and month, issuer, model, series, number.
            m.abre(QStringLiteral("refNF"));
            m.elemento(QStringLiteral("cUF"), m.codigo(ref, 3, QStringLiteral("UF da nota referenciada"), QStringLiteral("[1-5][0-9]")));
            m.elemento(QStringLiteral("AAMM"), m.codigo(ref, 5, QStringLiteral("ano e mês da nota referenciada"),
                                                        QStringLiteral("[0-9]{2}(0[1-9]|1[0-2])")));
            m.elemento(QStringLiteral("CNPJ"), m.codigo(ref, 7, QStringLiteral("CNPJ da nota referenciada"), QStringLiteral("[0-9]{14}")));
            m.elemento(QStringLiteral("mod"), v(ref, 4));
            m.elemento(QStringLiteral("serie"), QString::number(v(ref, 6).toInt()));
            m.elemento(QStringLiteral("nNF"), QString::number(v(ref, 8).toLongLong()));
            if (v(ref, 8).toLongLong() <= 0)
                m.falha(ref, 8, QStringLiteral("número da nota referenciada não informado."));
            m.fecha();
        } else {
            // Whatever has neither a key nor model 01 or 02 is read as a coupon. A record that is
            // blank altogether ends up here and is reported through the three required codes.
            m.abre(QStringLiteral("refECF"));
            m.elemento(QStringLiteral("mod"), m.codigo(ref, 9, QStringLiteral("modelo do ECF"), QStringLiteral("2B|2C|2D")));
            m.elemento(QStringLiteral("nECF"), m.codigo(ref, 10, QStringLiteral("número do ECF"), QStringLiteral("[0-9]{1,3}")));
            m.elemento(QStringLiteral("nCOO"), m.codigo(ref, 11, QStringLiteral("número do COO"), QStringLiteral("[0-9]{1,6}")));
            m.fecha();
        }
        m.fecha();
    }
    // A complementary note or a return without its referenced document: the authority's rules
    // (254, 321), applied to the NF-e made.
    m.fecha();

    m.abre(QStringLiteral("emit"));
    // Issuer fields 2 and 3 are CNPJ and CPF; one of them must be there.
    m.documento(emi, 2, 3, QStringLiteral("do emitente"), true);
    m.escreveTexto(emi, 4, QStringLiteral("xNome"), QStringLiteral("razão social do emitente"), 2, 60, true);
    m.escreveTexto(emi, 5, QStringLiteral("xFant"), QStringLiteral("nome fantasia do emitente"), 1, 60, false);
    m.abre(QStringLiteral("enderEmit"));
    endereco(m, emi, {6, 7, 8, 9, 10, 11, 12}, QStringLiteral("do emitente"), false);
    m.elemento(QStringLiteral("CEP"), m.codigo(emi, 13, QStringLiteral("CEP do emitente"), QStringLiteral("[0-9]{8}")));
    // The country is checked here and then written as constants, so code and name of the country
    // cannot disagree.
    if (v(emi, 14).toInt() != 1058)
        m.falha(emi, 14, QStringLiteral("o emitente da NF-e deve estar no Brasil (país 1058), não em %1.").arg(v(emi, 14)));
    m.elemento(QStringLiteral("cPais"), QStringLiteral("1058"));
    m.elemento(QStringLiteral("xPais"), QStringLiteral("Brasil"));
    // A number of zero means no telephone. Leading zeros are removed only while six digits remain:
    // "0000012" loses one zero and becomes "000012".
    if (v(emi, 16).toLongLong() != 0)
        m.elemento(QStringLiteral("fone"), m.codigo(emi, 16, QStringLiteral("telefone do emitente"), QStringLiteral("[0-9]{6,14}")).remove(QRegularExpression(QStringLiteral("^0+(?=[0-9]{6})"))));
    m.fecha();
    m.elemento(QStringLiteral("IE"), m.codigo(emi, 17, QStringLiteral("inscrição estadual do emitente"), QStringLiteral("[0-9]{2,14}")));
    if (!v(emi, 18).isEmpty())
        m.elemento(QStringLiteral("IEST"), m.codigo(emi, 18, QStringLiteral("inscrição estadual do substituto tributário"), QStringLiteral("[0-9]{2,14}")));
    // The tax regime comes from the caller and not from a field of the request.
    m.elemento(QStringLiteral("CRT"), simplesNacional ? QStringLiteral("1") : QStringLiteral("3"));
    m.fecha();

    m.abre(QStringLiteral("dest"));
    // Read before the choice below, so a malformed identification is reported even when the
    // recipient has a CNPJ or CPF and it is not written.
    const QString estrangeiro = m.texto(dest, 18, QStringLiteral("identificação do estrangeiro"), 5, 20, false);
    if (exterior && v(dest, 2).isEmpty() && v(dest, 3).isEmpty())
        m.elemento(QStringLiteral("idEstrangeiro"), estrangeiro);
    else
        m.documento(dest, 2, 3, QStringLiteral("do destinatário"), false); // none: the authority's rule 508
    m.escreveTexto(dest, 4, QStringLiteral("xNome"), QStringLiteral("nome do destinatário"), 2, 60, true);
    m.abre(QStringLiteral("enderDest"));
    endereco(m, dest, {5, 6, 7, 8, 9, 10, 11}, QStringLiteral("do destinatário"), exterior);
    // A foreign recipient has no postal code element, and whatever the field holds is ignored.
    if (!exterior)
        m.elemento(QStringLiteral("CEP"), m.codigo(dest, 12, QStringLiteral("CEP do destinatário"), QStringLiteral("[0-9]{8}")));
    // A country that disagrees with the recipient's state: the authority's rules 510 and 511.
    const int pais = v(dest, 13).toInt();
    m.elemento(QStringLiteral("cPais"), QString::number(pais));
    m.escreveTexto(dest, 14, QStringLiteral("xPais"), QStringLiteral("país do destinatário"), 2, 60, false);
    // Read as a number, which drops leading zeros, then padded to six digits: "1234" becomes
    // "001234". Zero leaves the element out.
    if (v(dest, 15).toLongLong() != 0)
        m.elemento(QStringLiteral("fone"), QString::number(v(dest, 15).toLongLong()).rightJustified(6, QLatin1Char('0')));
    m.fecha();
    // Also covers an indicator derived from the registration, so both sources obey the same three
    // values.
    if (!QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9")}.contains(indIE))
        m.falha(dest, 19, QStringLiteral("indicador da inscrição estadual \"%1\" inválido (1, 2 ou 9).").arg(indIE));
    // Indicator 1 needs a registration. The opposite case, a registration given with indicator 2,
    // is no fault: the number is just not written.
    if (indIE == QLatin1String("1") && v(dest, 16).isEmpty())
        m.falha(dest, 16, QStringLiteral("destinatário contribuinte do ICMS sem inscrição estadual."));
    m.elemento(QStringLiteral("indIEDest"), indIE);
    if (!v(dest, 16).isEmpty() && indIE != QLatin1String("2"))
        m.elemento(QStringLiteral("IE"), m.codigo(dest, 16, QStringLiteral("inscrição estadual do destinatário"), QStringLiteral("[0-9]{2,14}")));
    if (!v(dest, 17).isEmpty())
        m.elemento(QStringLiteral("ISUF"), m.codigo(dest, 17, QStringLiteral("inscrição na SUFRAMA"), QStringLiteral("[0-9]{8,9}")));
    m.escreveTexto(dest, 20, QStringLiteral("IM"), QStringLiteral("inscrição municipal do destinatário"), 1, 15, false);
    m.escreveTexto(dest, 21, QStringLiteral("email"), QStringLiteral("e-mail do destinatário"), 1, 60, false);
    m.fecha();

    if (!ent.codigo.isEmpty()) {
        // The delivery place carries its document: its own, else the recipient's.
        m.abre(QStringLiteral("entrega"));
        // Field 2 holds either kind of document. Eleven characters make it a CPF, anything else is
        // tried as a CNPJ, and 0 marks the kind that is absent. The second call runs when the
        // place has no document, not when it has a malformed one.
        if (!m.documento(ent, ent.campo(2).trimmed().size() == 11 ? 0 : 2, ent.campo(2).trimmed().size() == 11 ? 2 : 0,
                         QStringLiteral("do local de entrega"), false)
            && !m.documento(dest, 2, 3, QStringLiteral("do destinatário"), false))
            m.falha(ent, 2, QStringLiteral("local de entrega sem CNPJ ou CPF (nem o do destinatário)."));
        // Whether this address is foreign is decided by its own state in field 9, independently of
        // the recipient's.
        endereco(m, ent, {3, 4, 5, 6, 7, 8, 9}, QStringLiteral("de entrega"), ent.campo(9).trimmed() == QLatin1String("EX"));
        m.fecha();
    }

    // The items: each product record opens an item; the records after it, up to the next
    // product, are its own.
    QList<QList<const RegistroLido *>> itens;
    // The lists hold pointers into the request, which is constant and outlives them. Records ahead
    // of the first product are skipped, and the totals record ends the items so that what follows
    // it does not fall to the last product.
    for (const RegistroLido &r : pedido.registros) {
        if (r.codigo == QLatin1String(nfe::reg::Totais))
            break;
        if (r.codigo == QLatin1String(nfe::reg::Produto))
            itens.append({&r});
        else if (!itens.isEmpty())
            itens.last().append(&r);
    }
    // The state where the goods are consumed: the delivery place's, else the recipient's.
    const QString ufConsumo = !ent.codigo.isEmpty() && !v(ent, 9).isEmpty() ? v(ent, 9) : v(dest, 11);
    for (const QList<const RegistroLido *> &item : itens) {
        const RegistroLido &p = *item.first();
        // Records that occur once per item are found by their code; if one is repeated, the later
        // one replaces the earlier. Batches are kept in a list of their own because an item may
        // have several.
        QMap<QString, const RegistroLido *> partes;
        QList<const RegistroLido *> lotes;
        const RegistroLido *medicamento = nullptr;
        for (const RegistroLido *r : item) {
            // A medicine record counts as a batch as well: its fields 2 to 5 give a batch entry
            // and field 6 the maximum price. The first such record supplies that price for the
            // item.
            if (r->codigo == QLatin1String(nfe::reg::Lote) || r->codigo == QLatin1String(nfe::reg::Medicamento))
                lotes << r;
            else
                partes.insert(r->codigo, r);
            if (r->codigo == QLatin1String(nfe::reg::Medicamento) && !medicamento)
                medicamento = r;
        }
        x.writeStartElement(QStringLiteral("det"));
        x.writeAttribute(QStringLiteral("nItem"), QString::number(v(p, 2).toInt()));
        m.abre(QStringLiteral("prod"));
        m.escreveTexto(p, 3, QStringLiteral("cProd"), QStringLiteral("código do produto"), 1, 60, true);
        const QString gtin = QStringLiteral("SEM GTIN|[0-9]{8}|[0-9]{12,14}");
        // A blank code is written as the schema's literal for "none". A filled one must have 8 or
        // 12 to 14 digits; the taxable unit's code follows the same rule.
        m.elemento(QStringLiteral("cEAN"), v(p, 4).isEmpty() ? QStringLiteral("SEM GTIN") : m.codigo(p, 4, QStringLiteral("GTIN do produto"), gtin));
        m.escreveTexto(p, 5, QStringLiteral("xProd"), QStringLiteral("descrição do produto"), 1, 120, true);
        m.elemento(QStringLiteral("NCM"), m.codigo(p, 6, QStringLiteral("NCM"), QStringLiteral("[0-9]{2}|[0-9]{8}")));
        if (!v(p, 29).isEmpty())
            m.elemento(QStringLiteral("CEST"), m.codigo(p, 29, QStringLiteral("CEST"), QStringLiteral("[0-9]{7}")));
        m.elemento(QStringLiteral("CFOP"), m.codigo(p, 9, QStringLiteral("CFOP do item"), QStringLiteral("[123567][0-9]{3}")));
        m.escreveTexto(p, 10, QStringLiteral("uCom"), QStringLiteral("unidade comercial"), 1, 6, true);
        // Quantities and unit prices keep four decimals and up to 11 integer digits, while the
        // product's value has the usual two decimals.
        m.escreveValor(p, 11, QStringLiteral("qCom"), QStringLiteral("quantidade"), 4, 11);
        m.escreveValor(p, 12, QStringLiteral("vUnCom"), QStringLiteral("valor unitário"), 4, 11);
        m.escreveValor(p, 13, QStringLiteral("vProd"), QStringLiteral("valor do produto"));
        m.elemento(QStringLiteral("cEANTrib"), v(p, 14).isEmpty() ? QStringLiteral("SEM GTIN") : m.codigo(p, 14, QStringLiteral("GTIN da unidade tributável"), gtin));
        m.escreveTexto(p, 15, QStringLiteral("uTrib"), QStringLiteral("unidade tributável"), 1, 6, true);
        m.escreveValor(p, 16, QStringLiteral("qTrib"), QStringLiteral("quantidade tributável"), 4, 11);
        m.escreveValor(p, 17, QStringLiteral("vUnTrib"), QStringLiteral("valor unitário tributável"), 4, 11);
        // Listed in the order the elements are written, which is why field 21 comes before field
        // 20.
        const struct { int campo; const char *nome; const char *texto; } despesas[] = {
            {18, "vFrete", "frete do item"}, {19, "vSeg", "seguro do item"}, {21, "vDesc", "desconto do item"},
            {20, "vOutro", "outras despesas do item"}};
        // Zero amounts are left out, since these elements take values above zero. Reading the
        // number once and formatting it with formata() avoids a second fault for an unreadable
        // field, and a negative amount is refused there.
        for (const auto &d : despesas) {
            const std::optional<qint64> valor = m.numero(p, d.campo, QString::fromUtf8(d.texto));
            if (valor && *valor != 0)
                m.elemento(QString::fromLatin1(d.nome), m.formata(p, d.campo, QString::fromUtf8(d.texto), *valor, 2, 13, true));
        }
        m.elemento(QStringLiteral("indTot"), QStringLiteral("1"));
        // The import declarations of the item, each with its additions.
        for (qsizetype k = 0; k < item.size(); ++k) {
            const RegistroLido &di = *item.at(k);
            if (di.codigo != QLatin1String(nfe::reg::DI))
                continue;
            m.abre(QStringLiteral("DI"));
            m.escreveTexto(di, 2, QStringLiteral("nDI"), QStringLiteral("número da declaração de importação"), 1, 15, true);
            // The two dates share their check but are not neighbours in the XML: place and state
            // of clearance stand between them, so they are written in the branch of the first
            // date.
            for (const auto &[campo, nome, texto] : {std::tuple{3, "dDI", "data de registro da DI"},
                                                     {6, "dDesemb", "data do desembaraço"}}) {
                const QString d = dataBarraParaIso(di.campo(campo));
                if (d.isEmpty())
                    m.falha(di, campo, QStringLiteral("%1 \"%2\" inválida.").arg(QString::fromUtf8(texto), di.campo(campo).trimmed()));
                if (campo == 3) {
                    m.elemento(QString::fromLatin1(nome), d);
                    m.escreveTexto(di, 4, QStringLiteral("xLocDesemb"), QStringLiteral("local do desembaraço"), 1, 60, true);
                    m.elemento(QStringLiteral("UFDesemb"), m.codigo(di, 5, QStringLiteral("UF do desembaraço"), kUfs));
                } else {
                    m.elemento(QString::fromLatin1(nome), d);
                }
            }
            // The request carries neither the transport way nor the form of the import: the
            // program's defaults (sea, on its own account).
            m.elemento(QStringLiteral("tpViaTransp"), QStringLiteral("1"));
            m.elemento(QStringLiteral("tpIntermedio"), QStringLiteral("1"));
            m.escreveTexto(di, 7, QStringLiteral("cExportador"), QStringLiteral("código do exportador"), 1, 60, true);
            int adicoes = 0;
            // Takes the unbroken run of additions right after the declaration. Any other record
            // ends it, so an addition placed elsewhere belongs to no declaration.
            for (qsizetype a = k + 1; a < item.size() && item.at(a)->codigo == QLatin1String(nfe::reg::AdicaoDI); ++a) {
                const RegistroLido &ad = *item.at(a);
                ++adicoes;
                m.abre(QStringLiteral("adi"));
                // Field 3 is the number of the addition and field 2 the sequence within it, the
                // reverse of their order in the XML. Both patterns refuse zero and leading zeros.
                m.elemento(QStringLiteral("nAdicao"), m.codigo(ad, 3, QStringLiteral("número da adição"), QStringLiteral("[1-9][0-9]{0,2}")));
                m.elemento(QStringLiteral("nSeqAdic"), m.codigo(ad, 2, QStringLiteral("sequência na adição"), QStringLiteral("[1-9][0-9]{0,4}")));
                m.escreveTexto(ad, 4, QStringLiteral("cFabricante"), QStringLiteral("código do fabricante"), 1, 60, true);
                if (m.positivo(ad, 5))
                    m.escreveValor(ad, 5, QStringLiteral("vDescDI"), QStringLiteral("desconto do item na DI"));
                m.fecha();
            }
            // The schema wants at least one addition, so the fault is given on the declaration as
            // a whole.
            if (adicoes == 0)
                m.falha(di, 0, QStringLiteral("declaração de importação sem adição (registro QV1208)."));
            m.fecha();
        }
        m.escreveTexto(p, 27, QStringLiteral("xPed"), QStringLiteral("número do pedido de compra"), 1, 15, false);
        if (!v(p, 28).isEmpty())
            m.elemento(QStringLiteral("nItemPed"), m.codigo(p, 28, QStringLiteral("item do pedido de compra"), QStringLiteral("[0-9]{1,6}")));
        if (!v(p, 32).isEmpty())
            m.elemento(QStringLiteral("nFCI"), m.codigo(p, 32, QStringLiteral("número da FCI"),
                                                         QStringLiteral("[A-F0-9]{8}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{12}")));
        // A batch quantity takes three decimals and up to eight integer digits. Both dates are
        // required, and a blank or impossible one is a fault.
        for (const RegistroLido *l : lotes) {
            m.abre(QStringLiteral("rastro"));
            m.escreveTexto(*l, 2, QStringLiteral("nLote"), QStringLiteral("número do lote"), 1, 20, true);
            m.escreveValor(*l, 3, QStringLiteral("qLote"), QStringLiteral("quantidade do lote"), 3, 8);
            for (const auto &[campo, nome, texto] : {std::tuple{4, "dFab", "data de fabricação"}, {5, "dVal", "data de validade"}}) {
                const QString d = dataBarraParaIso(l->campo(campo));
                if (d.isEmpty())
                    m.falha(*l, campo, QStringLiteral("%1 \"%2\" inválida.").arg(QString::fromUtf8(texto), l->campo(campo).trimmed()));
                m.elemento(QString::fromLatin1(nome), d);
            }
            m.fecha();
        }
        // A fuel (an item with its ANP product code) carries the fuel group, which the schema
        // offers in place of the medicine group: an item cannot be both.
        const bool combustivel = !v(p, 30).isEmpty();
        // The fault is recorded but writing goes on, and the fuel group is the one that appears.
        if (combustivel && medicamento)
            m.falha(p, 30, QStringLiteral("item com código de produto da ANP (combustível) e lote de medicamento: "
                                          "a NF-e aceita só um dos dois grupos."));
        if (combustivel) {
            m.abre(QStringLiteral("comb"));
            m.elemento(QStringLiteral("cProdANP"), m.codigo(p, 30, QStringLiteral("código do produto na ANP"), QStringLiteral("[0-9]{9}")));
            m.escreveTexto(p, 33, QStringLiteral("descANP"), QStringLiteral("descrição do produto na ANP"), 2, 95, true);
            if (!v(p, 31).isEmpty())
                m.elemento(QStringLiteral("CODIF"), m.codigo(p, 31, QStringLiteral("CODIF"), QStringLiteral("[0-9]{1,21}")));
            m.elemento(QStringLiteral("UFCons"), ufConsumo);
            m.fecha();
        } else if (medicamento) {
            m.abre(QStringLiteral("med"));
            // The registration is not among the fields read, so the group states an exemption with
            // a fixed reason. Field 6 supplies the maximum price.
            m.elemento(QStringLiteral("cProdANVISA"), QStringLiteral("ISENTO"));
            m.elemento(QStringLiteral("xMotivoIsencao"), QStringLiteral("Registro na ANVISA nao informado"));
            m.escreveValor(*medicamento, 6, QStringLiteral("vPMC"), QStringLiteral("preço máximo ao consumidor"));
            m.fecha();
        }
        m.fecha(); // prod

        m.abre(QStringLiteral("imposto"));
        if (m.positivo(p, 26))
            m.escreveValor(p, 26, QStringLiteral("vTotTrib"), QStringLiteral("total aproximado dos tributos"));
        // Every item needs an ICMS record. The fault is put on the product record, because there
        // is no ICMS record to name.
        if (const RegistroLido *icms = partes.value(QString::fromLatin1(nfe::reg::ICMS)))
            grupoIcms(m, *icms, simplesNacional);
        else
            m.falha(p, 0, QStringLiteral("item sem o registro do ICMS (QV020701)."));
        // An item without an IPI record simply has no IPI group.
        if (const RegistroLido *ipi = partes.value(QString::fromLatin1(nfe::reg::IPI)))
            grupoIpi(m, *ipi);
        // The import tax of an imported item (an entry from abroad) or of one that carries it.
        if (p.campos.size() == 26
            && (v(p, 9).startsWith(u'3') || m.positivo(p, 22) || m.positivo(p, 23) || m.positivo(p, 24) || m.positivo(p, 25))) {
            // The fields are read as 22, 24, 23 and 25, because the customs expenses stand before
            // the tax in the XML.
            m.abre(QStringLiteral("II"));
            m.escreveValor(p, 22, QStringLiteral("vBC"), QStringLiteral("base do imposto de importação"));
            m.escreveValor(p, 24, QStringLiteral("vDespAdu"), QStringLiteral("despesas aduaneiras"));
            m.escreveValor(p, 23, QStringLiteral("vII"), QStringLiteral("imposto de importação"));
            m.escreveValor(p, 25, QStringLiteral("vIOF"), QStringLiteral("IOF"));
            m.fecha();
        }
        if (const RegistroLido *pc = partes.value(QString::fromLatin1(nfe::reg::PISCOFINS))) {
            // PIS and COFINS share one record: the PIS code is in field 3, the COFINS code in
            // field 8.
            grupoPisCofins(m, *pc, QStringLiteral("PIS"), 3);
            grupoPisCofins(m, *pc, QStringLiteral("COFINS"), 8);
        }
        // The sharing of the ICMS with the destination state belongs to interstate sales only:
        // a record of zeros of another operation is no group; one with values is refused.
        const RegistroLido *uf = partes.value(QString::fromLatin1(nfe::reg::ICMSUFDestino));
        if (uf && idDest != QLatin1String("2")) {
            // Stops at the first amount above zero, so a filled record outside interstate trade
            // gives one fault and not up to eight.
            for (int n = 2; n <= 9; ++n)
                if (m.positivo(*uf, n)) {
                    m.falha(*uf, n, QStringLiteral("partilha do ICMS com a UF de destino numa operação que não é interestadual."));
                    break;
                }
            uf = nullptr;
        }
        if (uf) {
            m.abre(QStringLiteral("ICMSUFDest"));
            m.escreveValor(*uf, 2, QStringLiteral("vBCUFDest"), QStringLiteral("base na UF de destino"));
            if (m.positivo(*uf, 3))
                m.escreveAliquota(*uf, 3, QStringLiteral("pFCPUFDest"), QStringLiteral("alíquota do fundo de combate à pobreza"));
            m.escreveAliquota(*uf, 4, QStringLiteral("pICMSUFDest"), QStringLiteral("alíquota interna da UF de destino"));
            // The comparison uses the formatted text, so "7", "7.0" and "7.00" are all accepted.
            // An empty text means that the field has already been reported.
            const QString inter = m.valor(*uf, 5, QStringLiteral("alíquota interestadual"));
            if (!inter.isEmpty() && !QStringList{QStringLiteral("4.00"), QStringLiteral("7.00"), QStringLiteral("12.00")}.contains(inter))
                m.falha(*uf, 5, QStringLiteral("alíquota interestadual %1 não é 4, 7 nem 12 %.").arg(inter));
            m.elemento(QStringLiteral("pICMSInter"), inter);
            m.escreveAliquota(*uf, 6, QStringLiteral("pICMSInterPart"), QStringLiteral("percentual de partilha"));
            if (m.positivo(*uf, 7))
                m.escreveValor(*uf, 7, QStringLiteral("vFCPUFDest"), QStringLiteral("fundo de combate à pobreza"));
            m.escreveValor(*uf, 8, QStringLiteral("vICMSUFDest"), QStringLiteral("ICMS da UF de destino"));
            m.escreveValor(*uf, 9, QStringLiteral("vICMSUFRemet"), QStringLiteral("ICMS da UF do remetente"));
            m.fecha();
        }
        m.fecha(); // imposto
        // Comes after imposto is closed because the note on the item is a child of det, not of the
        // taxes.
        if (const RegistroLido *ad = partes.value(QString::fromLatin1(nfe::reg::InfAdicProduto)))
            m.escreveTexto(*ad, 2, QStringLiteral("infAdProd"), QStringLiteral("informação adicional do produto"), 1, 500, false);
        m.fecha(); // det
    }

    // The totals, in the schema's order (that they add up to their items is the authority's
    // rules, applied to the NF-e made).
    m.abre(QStringLiteral("total"));
    m.abre(QStringLiteral("ICMSTot"));
    // For the totals that have to be present in the XML and that no field of the totals record
    // feeds here.
    const QString zero = QStringLiteral("0.00");
    // The field numbers jump, 17 to 20 standing between 3 and 4, because the calls follow the
    // order of the elements and not that of the record.
    m.escreveValor(tot, 2, QStringLiteral("vBC"), QStringLiteral("base do ICMS"));
    m.escreveValor(tot, 3, QStringLiteral("vICMS"), QStringLiteral("valor do ICMS"));
    m.escreveValor(tot, 17, QStringLiteral("vICMSDeson"), QStringLiteral("ICMS desonerado"));
    m.escreveValor(tot, 18, QStringLiteral("vFCPUFDest"), QStringLiteral("fundo de combate à pobreza"));
    m.escreveValor(tot, 19, QStringLiteral("vICMSUFDest"), QStringLiteral("ICMS da UF de destino"));
    m.escreveValor(tot, 20, QStringLiteral("vICMSUFRemet"), QStringLiteral("ICMS da UF do remetente"));
    m.elemento(QStringLiteral("vFCP"), zero);
    m.escreveValor(tot, 4, QStringLiteral("vBCST"), QStringLiteral("base da substituição tributária"));
    m.escreveValor(tot, 5, QStringLiteral("vST"), QStringLiteral("valor da substituição tributária"));
    m.elemento(QStringLiteral("vFCPST"), zero);
    m.elemento(QStringLiteral("vFCPSTRet"), zero);
    m.escreveValor(tot, 6, QStringLiteral("vProd"), QStringLiteral("total dos produtos"));
    m.escreveValor(tot, 7, QStringLiteral("vFrete"), QStringLiteral("frete"));
    m.escreveValor(tot, 8, QStringLiteral("vSeg"), QStringLiteral("seguro"));
    m.escreveValor(tot, 9, QStringLiteral("vDesc"), QStringLiteral("desconto"));
    m.escreveValor(tot, 10, QStringLiteral("vII"), QStringLiteral("imposto de importação"));
    m.escreveValor(tot, 11, QStringLiteral("vIPI"), QStringLiteral("IPI"));
    m.elemento(QStringLiteral("vIPIDevol"), zero);
    m.escreveValor(tot, 12, QStringLiteral("vPIS"), QStringLiteral("PIS"));
    m.escreveValor(tot, 13, QStringLiteral("vCOFINS"), QStringLiteral("COFINS"));
    m.escreveValor(tot, 14, QStringLiteral("vOutro"), QStringLiteral("outras despesas"));
    m.escreveValor(tot, 15, QStringLiteral("vNF"), QStringLiteral("total da nota"));
    m.escreveValor(tot, 16, QStringLiteral("vTotTrib"), QStringLiteral("total aproximado dos tributos"));
    m.fecha();
    m.fecha();

    m.abre(QStringLiteral("transp"));
    // As with the presence indicator, the class [0-49] means 0 to 4, or 9.
    m.elemento(QStringLiteral("modFrete"), m.codigo(transp, 2, QStringLiteral("modalidade do frete"), QStringLiteral("[0-49]")));
    // The carrier's name decides whether the group appears; without it the carrier's other fields
    // are ignored. Its document is optional.
    if (!v(transp, 5).isEmpty()) {
        m.abre(QStringLiteral("transporta"));
        m.documento(transp, 3, 4, QStringLiteral("da transportadora"), false);
        m.escreveTexto(transp, 5, QStringLiteral("xNome"), QStringLiteral("nome da transportadora"), 2, 60, true);
        if (!v(transp, 6).isEmpty())
            m.elemento(QStringLiteral("IE"), m.codigo(transp, 6, QStringLiteral("inscrição estadual da transportadora"), QStringLiteral("[0-9]{2,14}")));
        m.escreveTexto(transp, 7, QStringLiteral("xEnder"), QStringLiteral("endereço da transportadora"), 1, 60, false);
        m.escreveTexto(transp, 8, QStringLiteral("xMun"), QStringLiteral("município da transportadora"), 1, 60, false);
        if (!v(transp, 9).isEmpty())
            m.elemento(QStringLiteral("UF"), m.codigo(transp, 9, QStringLiteral("UF da transportadora"), kUfs + QStringLiteral("|EX")));
        m.fecha();
    }
    if (!v(transp, 16).isEmpty()) {
        m.abre(QStringLiteral("veicTransp"));
        // Takes capital letters and digits without a hyphen or blank, so "ABC1234" passes and
        // "ABC-1234" does not.
        m.elemento(QStringLiteral("placa"), m.codigo(transp, 16, QStringLiteral("placa do veículo"),
                                                      QStringLiteral("[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}")));
        if (!v(transp, 17).isEmpty())
            m.elemento(QStringLiteral("UF"), m.codigo(transp, 17, QStringLiteral("UF da placa"), kUfs));
        m.fecha();
    }
    // The volumes are written for every note, with a count of 0 when the field is blank or no
    // number. Kind, brand and numbering appear when filled.
    m.abre(QStringLiteral("vol"));
    m.elemento(QStringLiteral("qVol"), QString::number(v(transp, 10).toLongLong()));
    m.escreveTexto(transp, 11, QStringLiteral("esp"), QStringLiteral("espécie dos volumes"), 1, 60, false);
    m.escreveTexto(transp, 12, QStringLiteral("marca"), QStringLiteral("marca dos volumes"), 1, 60, false);
    m.escreveTexto(transp, 15, QStringLiteral("nVol"), QStringLiteral("numeração dos volumes"), 1, 60, false);
    // Weights take three decimals and up to 12 integer digits.
    m.escreveValor(transp, 13, QStringLiteral("pesoL"), QStringLiteral("peso líquido"), 3, 12);
    m.escreveValor(transp, 14, QStringLiteral("pesoB"), QStringLiteral("peso bruto"), 3, 12);
    m.fecha();
    m.fecha();

    // Instalments are written inside the invoice's group, so without an invoice record they do not
    // reach the XML.
    if (!fat.codigo.isEmpty()) {
        m.abre(QStringLiteral("cobr"));
        m.abre(QStringLiteral("fat"));
        m.escreveTexto(fat, 2, QStringLiteral("nFat"), QStringLiteral("número da fatura"), 1, 60, true);
        m.escreveValor(fat, 3, QStringLiteral("vOrig"), QStringLiteral("valor original da fatura"));
        m.escreveValor(fat, 4, QStringLiteral("vDesc"), QStringLiteral("desconto da fatura"));
        m.escreveValor(fat, 5, QStringLiteral("vLiq"), QStringLiteral("valor líquido da fatura"));
        m.fecha();
        for (const RegistroLido &d : pedido.doCodigo(QString::fromLatin1(nfe::reg::Duplicata))) {
            m.abre(QStringLiteral("dup"));
            m.escreveTexto(d, 2, QStringLiteral("nDup"), QStringLiteral("número da duplicata"), 1, 60, true);
            // Year, month and day stand in fields 3, 5 and 7 and are joined before parsing. The
            // format wants two digits for month and day, and an invalid date gives an empty dVenc
            // beside the fault.
            const QDate venc = QDate::fromString(d.campo(3) + QLatin1Char('-') + d.campo(5) + QLatin1Char('-') + d.campo(7),
                                                 QStringLiteral("yyyy-MM-dd"));
            if (!venc.isValid())
                m.falha(d, 3, QStringLiteral("vencimento da duplicata inválido."));
            m.elemento(QStringLiteral("dVenc"), venc.toString(QStringLiteral("yyyy-MM-dd")));
            // An instalment of zero is refused here, unlike the invoice's own amounts, which may
            // be zero.
            m.elemento(QStringLiteral("vDup"), m.valor(d, 8, QStringLiteral("valor da duplicata"), 2, 13, true));
            m.fecha();
        }
        m.fecha();
    }
    m.abre(QStringLiteral("pag"));
    m.abre(QStringLiteral("detPag"));
    // The payment indicator is written for 0 and 1; any other value leaves the optional element
    // out without a fault.
    const QString indPag = v(ide, 5);
    if (indPag == QLatin1String("0") || indPag == QLatin1String("1"))
        m.elemento(QStringLiteral("indPag"), indPag);
    // Means and amount both follow from the invoice record: without one the amount is 0.00, with
    // one it is the note's total from field 15 of the totals, not the invoice's net value.
    m.elemento(QStringLiteral("tPag"), fat.codigo.isEmpty() ? QStringLiteral("90") : QStringLiteral("15"));
    m.elemento(QStringLiteral("vPag"), fat.codigo.isEmpty() ? zero : m.valor(tot, 15, QStringLiteral("total da nota")));
    m.fecha();
    m.fecha();

    if (!v(inf, 2).isEmpty()) {
        m.abre(QStringLiteral("infAdic"));
        m.escreveTexto(inf, 2, QStringLiteral("infCpl"), QStringLiteral("informações complementares"), 1, 5000, true);
        m.fecha();
    }
    // Decided by the export record, even if the recipient is not abroad. The branch after it
    // covers the opposite case, a note going out to "EX" without that record.
    if (!exp.codigo.isEmpty()) {
        m.abre(QStringLiteral("exporta"));
        m.elemento(QStringLiteral("UFSaidaPais"), m.codigo(exp, 2, QStringLiteral("UF de embarque"), kUfs));
        m.escreveTexto(exp, 3, QStringLiteral("xLocExporta"), QStringLiteral("local de embarque"), 1, 60, true);
        m.fecha();
    } else if (exterior && !entradaDevolucao && v(ide, 11) != QLatin1String("0")) {
        // Only an export leaves through a place of embarkation; an import's supplier is abroad
        // too, but the goods come in.
        m.falha(dest, 11, QStringLiteral("exportação sem o registro do local de embarque (QV1211)."));
    }
    x.writeEndElement(); // infNFe
    x.writeEndElement(); // NFe

    // The protocol stands beside NFe inside nfeProc. Its key and environment repeat those of the
    // note, so the two parts have to come from the same arguments.
    x.writeStartElement(QStringLiteral("protNFe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeStartElement(QStringLiteral("infProt"));
    x.writeTextElement(QStringLiteral("tpAmb"), v(ide, 16));
    x.writeTextElement(QStringLiteral("verAplic"), QStringLiteral("QUARVEL-STANDIN"));
    x.writeTextElement(QStringLiteral("chNFe"), chave);
    x.writeTextElement(QStringLiteral("dhRecbto"), protocolo.dhRecbto);
    x.writeTextElement(QStringLiteral("nProt"), protocolo.numero);
    x.writeTextElement(QStringLiteral("cStat"), QString::number(protocolo.cStat));
    x.writeTextElement(QStringLiteral("xMotivo"), protocolo.xMotivo);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement(); // nfeProc
    x.writeEndDocument();
    // Replaces whatever the caller's list held, so an empty list afterwards means that this run
    // found no fault.
    if (erros)
        *erros = falhas;
    return saida;
}

} // namespace standin
