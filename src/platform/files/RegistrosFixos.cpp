/*
 * Turns typed values into the lines of a fixed-width file and gathers their bytes in memory.
 * LayoutFixo indexes the record declarations by code and owns the code page.
 * EscritorFixo::registro walks a record's fields in order, and acrescentaCampo appends each one's
 * text to a shared line through a switch on the field's encoding, then checks its width. A line is
 * encoded and counted once every field has passed; otherwise the messages are collected and the
 * content stays as it was. Amounts are formatted with integer arithmetic, so no binary rounding
 * enters them.
 */
#include "platform/files/RegistrosFixos.h"

#include <algorithm>
#include <limits>

#include "platform/files/Win1252.h"

namespace fixos {

int RegistroFixo::comprimento() const
{
    int n = 0;
    for (const CampoFixo &f : campos)
        n += f.largura;
    return n;
}

// Looks up by position in the vector and does not compare CampoFixo::numero, so the fields must be
// declared in order. Numbers below 1 or past the end give null. The pointer goes into `campos` and
// is lost when that vector changes.
const CampoFixo *RegistroFixo::campo(int numero) const
{
    return numero >= 1 && numero <= campos.size() ? &campos.at(numero - 1) : nullptr;
}

LayoutFixo::LayoutFixo(QVector<RegistroFixo> registros, CodigoPagina pagina, std::function<QString(const QString &)> limpaTexto)
    : m_registros(std::move(registros)), m_pagina(pagina), m_limpa(std::move(limpaTexto))
{
    // The index holds positions, not pointers, so it stays right when the layout is copied. When
    // two records share a code, the later one replaces the earlier in the index.
    for (int i = 0; i < m_registros.size(); ++i) {
        const QString &c = m_registros.at(i).codigo;
        m_indice.insert(c, i);
        if (!m_tamanhosCodigo.contains(int(c.size())))
            m_tamanhosCodigo.append(int(c.size()));
    }
    // Longest first lets registroDaLinha prefer the more specific code: with codes "1" and "10", a
    // line starting "10" must find "10" before "1" is tried.
    std::sort(m_tamanhosCodigo.begin(), m_tamanhosCodigo.end(), std::greater<int>());
}

// The pointer goes into the layout's own vector, so it is good only while the layout lives.
const RegistroFixo *LayoutFixo::registro(const QString &codigo) const
{
    const auto it = m_indice.constFind(codigo);
    return it == m_indice.constEnd() ? nullptr : &m_registros.at(*it);
}

const RegistroFixo *LayoutFixo::registroDaLinha(QStringView linha) const
{
    // One hash lookup for each distinct code length, not one for each record. A line shorter than
    // a length skips it, so an empty line or a cut one simply matches nothing.
    for (int n : m_tamanhosCodigo)
        if (linha.size() >= n)
            if (const RegistroFixo *r = registro(linha.left(n).toString()))
                return r;
    return nullptr;
}

bool LayoutFixo::cabe(QChar c) const
{
    // A surrogate is half of a character above U+FFFF. Fields are measured and checked in single
    // QChars, so such characters are refused even though UTF-8 could hold the pair.
    if (m_pagina == CodigoPagina::Utf8)
        return !c.isSurrogate();
    const char16_t u = c.unicode();
    // These ranges have the same value in Windows-1252 as in Unicode. The question mark is
    // accepted here too, so below a result of "?" can only mean a character without a byte.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    return Win1252::encode(QString(c)) != "?";
}

void LayoutFixo::codifica(QStringView linha, QByteArray &saida) const
{
    if (m_pagina == CodigoPagina::Utf8) {
        saida += linha.toUtf8();
        return;
    }
    // Windows-1252: Latin-1 but for the few characters of 0x80..0x9F.
    const qsizetype base = saida.size();
    // In this code page each QChar becomes exactly one byte, so the array is grown once and filled
    // through a pointer. The characters must have passed cabe() before.
    saida.resize(base + linha.size());
    char *out = saida.data() + base;
    for (QChar c : linha) {
        const char16_t u = c.unicode();
        *out++ = u <= 0xFF ? char(u) : Win1252::encode(QString(c)).at(0);
    }
}

QString LayoutFixo::decodifica(const QByteArray &bytes) const
{
    return m_pagina == CodigoPagina::Utf8 ? QString::fromUtf8(bytes) : Win1252::decode(bytes);
}

namespace {

// Declared ahead because textoQuantia calls it before its definition.
qsizetype textoValor(char16_t *buf, const Quantia &q, int decimais);

/// The amount with every decimal of its scale ("1234.50").
QString textoQuantia(const Quantia &q)
{
    char16_t buf[40];
    // A scale outside 0 to 18 makes textoValor give -1, and the text is then empty.
    const qsizetype n = textoValor(buf, q, q.escala);
    return n < 0 ? QString() : QString(reinterpret_cast<const QChar *>(buf), n);
}

// A date, a moment or no value gives an empty text, which the text encodings then treat like any
// other empty value.
QString textoDe(const ValorFixo &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    if (const auto *n = std::get_if<qint64>(&v))
        return QString::number(*n);
    if (const auto *q = std::get_if<Quantia>(&v))
        return textoQuantia(*q);
    return {};
}

// Accepts the ASCII digits alone, not those of other scripts. An empty text passes, so callers
// that need at least one digit must see to it themselves.
bool soDigitos(QStringView t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Drops everything but ASCII digits: "12.345-6" gives "123456".
QString digitos(const QString &t)
{
    QString r;
    r.reserve(t.size());
    for (QChar c : t)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

/// The first `largura` characters of an escaped text, never ending inside an escape
/// ("&amp;", "&#39;"): an escape that does not fit is left out whole.
QString cortaSemPartirEscape(const QString &t, int largura)
{
    if (t.size() <= largura)
        return t;
    // Looks for the last "&" inside the part that would be kept. With a width of 5, "abc&amp;" has
    // it at 3 and its ";" at 7, beyond the cut, so the result is "abc" and not "abc&a".
    const qsizetype amp = t.lastIndexOf(u'&', largura - 1);
    if (amp >= 0) {
        const qsizetype fim = t.indexOf(u';', amp);
        // A ";" more than 5 places after the "&" is not taken as the end of an escape; "&quot;" is
        // the longest form that counts. The "&" is then ordinary text and the plain cut applies.
        if (fim >= largura && fim - amp <= 5)
            return t.left(amp);
    }
    return t.left(largura);
}

/// The amount with exactly `decimais` decimals, "." as the point, rounded half away from zero,
/// written into `buf` (40 characters); its length, or -1 when it has more than 39 characters.
qsizetype textoValor(char16_t *buf, const Quantia &q, int decimais)
{
    // Indexed by the exponent. 10^18 is the largest power of ten a qint64 holds, hence the limits
    // of 18 below.
    static constexpr qint64 p10[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};
    const int s = q.escala;
    qint64 u = q.unidades;
    if (decimais < 0 || decimais > 18 || s < 0)
        return -1;
    if (s > decimais) {
        if (s - decimais > 18) {
            u = 0;
        } else {
            const qint64 d = p10[s - decimais];
            // Division truncates toward zero and the remainder keeps the sign. 12345 at scale 3
            // written with 2 decimals gives u = 1234 and r = 5; twice 5 reaches 10, so u becomes
            // 1235, "12.35". The negative amount gives "-12.35".
            const qint64 r = u % d;
            u /= d;
            const quint64 ra = r < 0 ? quint64(0) - quint64(r) : quint64(r);
            // The remainder's sign is needed when the quotient is 0: -5 divided by 10 leaves u = 0
            // and r = -5, and must round to -1, not to 1.
            if (2 * ra >= quint64(d))
                u += u < 0 || r < 0 ? -1 : 1;
        }
    } else if (s < decimais) {
        const qint64 f = p10[decimais - s];
        // Tested by division before multiplying, because overflow of a signed integer is undefined
        // behaviour.
        if (u > std::numeric_limits<qint64>::max() / f || u < std::numeric_limits<qint64>::min() / f)
            return -1;
        u *= f;
    }
    // Digits from the right, the point after `decimais` of them.
    char16_t tmp[48];
    qsizetype n = 0;
    // Negating in unsigned arithmetic also covers the lowest qint64, whose magnitude has no signed
    // counterpart.
    quint64 a = u < 0 ? quint64(0) - quint64(u) : quint64(u);
    int k = 0;
    // Going on while k <= decimais forces the leading zeros and one digit before the point: 5
    // units with 2 decimals yield "5", "0", ".", "0" from the right, read back as "0.05".
    do {
        if (k == decimais && decimais > 0)
            tmp[n++] = u'.';
        tmp[n++] = char16_t(u'0' + a % 10);
        a /= 10;
        ++k;
    } while (a > 0 || k <= decimais);
    // Tested after rounding, so an amount that rounds to zero carries no sign: -4 at scale 3 with
    // 2 decimals is "0.00".
    if (u < 0)
        tmp[n++] = u'-';
    if (n > 39)
        return -1;
    for (qsizetype x = 0; x < n; ++x)
        buf[x] = tmp[n - 1 - x];
    return n;
}

QString excede(const QString &t, int largura)
{
    return QStringLiteral("\"%1\" tem %2 caracteres e o campo tem %3").arg(t).arg(t.size()).arg(largura);
}

/// Appends `t` left-aligned in `w` characters (blank-padded on the right); `t` fits.
void aEsquerda(QString &linha, QStringView t, int w)
{
    linha.append(t);
    if (t.size() < w)
        linha.resize(linha.size() + (w - t.size()), u' ');
}

/// Appends `t` right-aligned in `w` characters, padded with `c` on the left; `t` fits.
void aDireita(QString &linha, QStringView t, int w, char16_t c)
{
    if (t.size() < w)
        linha.resize(linha.size() + (w - t.size()), c);
    linha.append(t);
}

/// The text trimmed of characters 0 to 32 at both ends, as a view.
QStringView aparado(QStringView t)
{
    // The view points into the caller's text, which must outlive it.
    qsizetype a = 0, b = t.size();
    while (a < b && t[a].unicode() <= 32)
        ++a;
    while (b > a && t[b - 1].unicode() <= 32)
        --b;
    return t.mid(a, b - a);
}

// True for any control character, not just a line break. Simples and TextoLivre use it to build a
// cleaned copy only when one is needed.
bool temQuebra(QStringView t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

// Both forms take ten characters: 5 March 2024 is "2024-03-05" with `iso` and "05/03/2024"
// without. The caller checks that the date is valid.
void acrescentaData(QString &linha, const QDate &d, bool iso)
{
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    auto dois = [](char16_t *p, int v) {
        p[0] = char16_t(u'0' + v / 10 % 10);
        p[1] = char16_t(u'0' + v % 10);
    };
    char16_t b[10];
    const int a = ano < 0 ? 0 : ano % 10000;
    char16_t ab[4] = {char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10), char16_t(u'0' + a / 10 % 10),
                      char16_t(u'0' + a % 10)};
    if (iso) {
        std::copy(ab, ab + 4, b);
        b[4] = b[7] = u'-';
        dois(b + 5, mes);
        dois(b + 8, dia);
    } else {
        dois(b, dia);
        b[2] = b[5] = u'/';
        dois(b + 3, mes);
        std::copy(ab, ab + 4, b + 6);
    }
    linha.append(QStringView(b, 10));
}

} // namespace

QString linhaUnica(const QString &texto)
{
    bool tem = false;
    for (QChar c : texto)
        tem = tem || c.unicode() < 0x20;
    if (!tem)
        return texto;
    QString t = texto;
    // The pair goes first; the loop alone would turn a CR LF into two blanks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : t)
        if (c.unicode() < 0x20)
            c = u' ';
    return t;
}

namespace {
// Each refusal comes before anything is appended, so a false return leaves the line untouched.
// Some cases do not check the width themselves and leave that to acrescentaCampo.
bool acrescentaPorCodificacao(QString &linha, const LayoutFixo &layout, const CampoFixo &campo, const ValorFixo &valor,
                              QString *erro, int largura)
{
    const int w = largura >= 0 ? largura : campo.largura;
    auto recusa = [&](const QString &motivo) {
        *erro = motivo;
        return false;
    };
    const bool nada = std::holds_alternative<std::monostate>(valor);
    const QString *texto = std::get_if<QString>(&valor);
    // The encodings listed read the variant directly or ignore it. The others work on text, so an
    // integer or an amount is converted for them first.
    const bool precisaTexto = !texto && campo.codificacao != Codificacao::Valor && campo.codificacao != Codificacao::Literal
        && campo.codificacao != Codificacao::Data && campo.codificacao != Codificacao::DataBarra
        && campo.codificacao != Codificacao::DataHora && campo.codificacao != Codificacao::DataCompacta
        && campo.codificacao != Codificacao::ValorSemPonto;
    const QString outro = precisaTexto ? textoDe(valor) : QString();
    const QString &bruto = texto ? *texto : outro;
    switch (campo.codificacao) {
    case Codificacao::Literal:
        linha += campo.literal;
        return true;
    case Codificacao::Texto:
    case Codificacao::TextoInteiro: {
        if (aparado(bruto).isEmpty()) {
            aEsquerda(linha, {}, w);
            return true;
        }
        // Line breaks are flattened before the layout's cleaning, and the width is compared
        // afterwards, since cleaning may change the length.
        const QString t = layout.limpaTexto(linhaUnica(bruto));
        if (t.size() > w && campo.codificacao == Codificacao::TextoInteiro)
            return recusa(excede(t, w));
        aEsquerda(linha, cortaSemPartirEscape(t, w), w);
        return true;
    }
    case Codificacao::Simples:
    case Codificacao::TextoLivre:
        // Control characters become blanks before trimming, so a break at either end disappears
        // and does not use up width.
        if (temQuebra(bruto))
            aEsquerda(linha, aparado(linhaUnica(bruto)).left(w).toString(), w);
        else
            aEsquerda(linha, aparado(bruto).left(w), w);
        return true;
    case Codificacao::Digitos:
    case Codificacao::Zeros: {
        const QString d = digitos(bruto);
        if (d.size() > w)
            return recusa(QStringLiteral("\"%1\" tem %2 dígitos e o campo tem %3").arg(d).arg(d.size()).arg(w));
        // Zeros tells a missing value from an empty text: with a width of 5, "12-3" gives "00123",
        // an empty text "00000", and no value at all five blanks.
        if (campo.codificacao == Codificacao::Digitos || (nada && d.isEmpty()))
            aEsquerda(linha, d, w);
        else
            aDireita(linha, d, w, u'0');
        return true;
    }
    case Codificacao::Numero:
    case Codificacao::NumeroDireita:
    case Codificacao::DoisDigitos: {
        const QStringView t = aparado(bruto);
        // An empty value counts as zero. With a width of 5, "42" becomes "00042", or three blanks
        // and "42" for NumeroDireita. A minus sign is not a digit, so negatives are refused.
        const QString n = t.isEmpty() ? QStringLiteral("0") : t.toString();
        if (!soDigitos(n))
            return recusa(QStringLiteral("\"%1\" não é um número inteiro não negativo").arg(t));
        if (n.size() > w)
            return recusa(QStringLiteral("%1 tem %2 algarismos e o campo tem %3").arg(n).arg(n.size()).arg(w));
        aDireita(linha, n, w, campo.codificacao == Codificacao::NumeroDireita ? u' ' : u'0');
        return true;
    }
    case Codificacao::Valor: {
        // Starts at zero, so a field without a value is written as 0 with its decimals. An integer
        // has scale 0: 12 with 2 decimals is "12.00".
        Quantia q;
        if (const auto *x = std::get_if<Quantia>(&valor))
            q = *x;
        else if (const auto *n = std::get_if<qint64>(&valor))
            q = Quantia{*n, 0};
        char16_t buf[40];
        const qsizetype n = textoValor(buf, q, campo.decimais);
        if (n < 0)
            return recusa(QStringLiteral("o valor não cabe nas %1 posições do campo").arg(w));
        QStringView t(buf, n);
        if (t.size() > w) {
            // Cut to the field's width, as the layout writes it (a rate of 100 as "100.0"), when
            // only zeros of the decimals (and their point) are cut off; refused otherwise.
            const qsizetype ponto = t.indexOf(u'.');
            // A point beyond the width, or none, would mean cutting whole digits. With a width of
            // 4, "12.500" becomes "12.5", while "12.345" is refused because a 4 and a 5 would be
            // lost.
            bool semPerda = ponto >= 0 && ponto <= w;
            for (qsizetype k = w; semPerda && k < t.size(); ++k)
                semPerda = t.at(k) == u'0' || k == ponto;
            if (!semPerda)
                return recusa(QStringLiteral("%1 não cabe nas %2 posições do campo sem mudar o valor").arg(t).arg(w));
            t = t.left(w);
        }
        aDireita(linha, t, w, u' ');
        return true;
    }
    case Codificacao::Data:
    case Codificacao::DataBarra: {
        const auto *d = std::get_if<QDate>(&valor);
        if (!d || !d->isValid())
            return recusa(QStringLiteral("data não informada"));
        // Writes ten characters whatever the width; acrescentaCampo refuses the result in a
        // narrower field.
        acrescentaData(linha, *d, campo.codificacao == Codificacao::Data);
        return true;
    }
    case Codificacao::DataCompacta: {
        const auto *d = std::get_if<QDate>(&valor);
        if (!d || !d->isValid())
            return recusa(QStringLiteral("data não informada"));
        const QString t = d->toString(QStringLiteral("yyyyMMdd"));
        if (t.size() > w)
            return recusa(excede(t, w));
        aEsquerda(linha, t, w);
        return true;
    }
    case Codificacao::ValorSemPonto: {
        Quantia q;
        // No value counts as zero here, but a text or a date is refused.
        if (const auto *x = std::get_if<Quantia>(&valor))
            q = *x;
        else if (const auto *n = std::get_if<qint64>(&valor))
            q = Quantia{*n, 0};
        else if (!nada)
            return recusa(QStringLiteral("\"%1\" não é um valor").arg(textoDe(valor)));
        char16_t buf[40];
        const qsizetype n = textoValor(buf, q, campo.decimais);
        if (n < 0)
            return recusa(QStringLiteral("o valor não cabe nas %1 posições do campo").arg(w));
        QString t = QString(reinterpret_cast<const QChar *>(buf), n);
        // The sign is looked for in the rounded text, so a tiny negative amount that rounds to
        // zero is accepted.
        if (t.startsWith(u'-'))
            return recusa(QStringLiteral("%1 é negativo e o campo só tem algarismos").arg(t));
        // The width is measured without the point: 12345 at scale 1 with 2 decimals is "1234.50",
        // then "123450", and "00123450" in 8 positions.
        t.remove(u'.');
        if (t.size() > w)
            return recusa(QStringLiteral("%1 tem %2 algarismos e o campo tem %3").arg(t).arg(t.size()).arg(w));
        aDireita(linha, t, w, u'0');
        return true;
    }
    case Codificacao::Inscricao: {
        const QStringView t = aparado(bruto);
        // The substitute word is measured like any other value, so an empty registration is
        // refused in a field narrower than 6.
        const QString i = t.isEmpty() ? QStringLiteral("ISENTO") : linhaUnica(t.toString());
        if (i.size() > w)
            return recusa(excede(i, w));
        aEsquerda(linha, i, w);
        return true;
    }
    case Codificacao::DataHora: {
        const auto *d = std::get_if<QDateTime>(&valor);
        if (!d || !d->isValid())
            return recusa(QStringLiteral("momento não informado"));
        linha += d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return true;
    }
    case Codificacao::ComoEsta: {
        if (campo.soDigitos && !soDigitos(bruto))
            return recusa(QStringLiteral("\"%1\" deve ter só dígitos").arg(bruto));
        // A field of fixed width needs exactly `w` characters; a variable one takes from its
        // minimum up to `w`. Nothing is trimmed or padded, so a shorter variable value moves the
        // following fields to the left.
        const int minimo = campo.variavel() ? campo.larguraMinima : w;
        if (bruto.size() < minimo || bruto.size() > w) {
            if (minimo == w)
                return recusa(QStringLiteral("\"%1\" tem %2 caracteres e deve ter %3").arg(bruto).arg(bruto.size()).arg(w));
            return recusa(QStringLiteral("\"%1\" tem %2 caracteres e deve ter de %3 a %4")
                              .arg(bruto).arg(bruto.size()).arg(minimo).arg(w));
        }
        linha += bruto;
        return true;
    }
    }
    return true;
}

} // namespace

bool acrescentaCampo(QString &linha, const LayoutFixo &layout, const CampoFixo &campo, const ValorFixo &valor,
                     QString *erro, int largura)
{
    const qsizetype inicio = linha.size();
    if (!acrescentaPorCodificacao(linha, layout, campo, valor, erro, largura))
        return false;
    // Whatever the encoding, a field never pushes the fields after it: its text takes at most
    // its width.
    const int maximo = largura >= 0 ? largura : campo.largura;
    // Catches the encodings that append without measuring, such as Literal, Data and DataHora. The
    // message quotes the text, so it must be built before the line is truncated.
    if (linha.size() - inicio > maximo) {
        *erro = excede(linha.mid(inicio), maximo);
        linha.truncate(inicio);
        return false;
    }
    return true;
}

QString formataCampo(const LayoutFixo &layout, const CampoFixo &campo, const ValorFixo &valor, QString *erro, int largura)
{
    // acrescentaCampo sets `erro` only on refusal and never clears it. Clearing it here lets the
    // caller tell a refused value from one whose text is legitimately empty.
    erro->clear();
    QString t;
    return acrescentaCampo(t, layout, campo, valor, erro, largura) ? t : QString();
}

bool EscritorFixo::registro(const RegistroFixo &r, const QVector<ValorFixo> &valores, QStringList &erros, int larguraVariavel)
{
    // Checked in debug builds only; the loop reads `valores` at each field's index, so the caller
    // must pass exactly one value per field.
    Q_ASSERT(r.campos.size() == valores.size());
    QString linha;
    linha.reserve(r.comprimento() + 8);
    bool ok = true;
    // Carries the outcome of the current field: empty means accepted. It must be cleared after
    // each handled refusal, or the next field would be blamed for it.
    QString erro;
    for (qsizetype i = 0; i < r.campos.size(); ++i) {
        const CampoFixo &f = r.campos.at(i);
        const qsizetype inicio = linha.size();
        if (acrescentaCampo(linha, m_layout, f, valores.at(i), &erro, f.variavel() ? larguraVariavel : -1)) {
            // Only the characters this field added are tested, so the message names the right
            // field. codifica relies on this test having passed.
            for (qsizetype k = inicio; k < linha.size(); ++k)
                if (!m_layout.cabe(linha.at(k))) {
                    erro = QStringLiteral("o caractere \"%1\" não existe no código %2")
                               .arg(linha.at(k))
                               .arg(m_layout.pagina() == CodigoPagina::Utf8 ? QStringLiteral("UTF-8")
                                                                             : QStringLiteral("Windows-1252"));
                    break;
                }
        }
        if (!erro.isEmpty() && f.opcional) {
            // An optional field whose value it cannot hold goes empty, never cut to another
            // value; the writer's caller tells the person.
            m_avisos.append(QStringLiteral("%1 (%2 campo %3): %4; enviado em branco.").arg(f.fonte, r.codigo).arg(f.numero).arg(erro));
            erro.clear();
            // Needed when the value fitted but held a character outside the code page, for its
            // text is then already in the line.
            linha.truncate(inicio);
            // The empty text still goes through the field's encoding. One that refuses it, as Data
            // does, sets `erro` again and the record is refused below.
            acrescentaCampo(linha, m_layout, f, ValorFixo(QString()), &erro, f.variavel() ? larguraVariavel : -1);
        }
        if (!erro.isEmpty()) {
            erros.append(QStringLiteral("%1 (%2 campo %3): %4").arg(f.fonte, r.codigo).arg(f.numero).arg(erro));
            erro.clear();
            // The loop goes on after a refusal so that one call reports every faulty field; `ok`
            // keeps the incomplete line out of the content.
            linha.truncate(inicio);
            ok = false;
        }
    }
    if (ok) {
        // Grows by doubling, or by the need plus 64 KiB when that is more, so that many short
        // lines do not each reallocate. The extra 2 are the CR LF. In UTF-8 a line may take more
        // bytes than counted here, and the append then grows the array itself.
        if (m_conteudo.capacity() < m_conteudo.size() + linha.size() + 2)
            m_conteudo.reserve(std::max(2 * m_conteudo.capacity(), m_conteudo.size() + linha.size() + 2 + 65536));
        m_layout.codifica(linha, m_conteudo);
        m_conteudo.append("\r\n", 2);
        // Counted under the record's declared code, and only once the line is in the content, so
        // quantos() and total() match the lines written.
        ++m_contagem[r.codigo];
        ++m_total;
    }
    return ok;
}

} // namespace fixos
