/*
 * Turns text, numbers and dates into padded, masked, rounded or spelled-out forms, and copies
 * lists from the database to the clipboard. Nearly all the functions depend on their arguments
 * alone and build on a few basics: TrimTexto and soDigitos decide what counts as blank or numeric,
 * and Arredonda settles a value before it is written out. The exceptions are the copy functions,
 * which query the database and replace the clipboard, and GeraSeqArq, which reads the login
 * context, the clock and a random source. Those two sources can be replaced through DefineRelogio
 * and DefineSorteio.
 */
#include "services/Funcoes.h"

#include <cmath>

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/DateFormat.h"
#include "services/Globais.h"

namespace {

// Accented letters and the non-breaking space (160) lie above 32, so trimming leaves them in
// place.
bool foraDoTrim(QChar c) { return c.unicode() <= 32; }
// Plain ASCII without the space: an accented letter such as É does not count as visible here.
bool caractereVisivel(QChar c) { return c.unicode() >= 33 && c.unicode() <= 126; }

// Empty text is not numeric, so the padding functions hand blank input back instead of making
// "00000" of it.
bool soDigitos(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The function-local static exists from the first call on, and the returned reference lets
// DefineRelogio assign the function that GeraSeqArq calls.
std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> f;
    return f;
}

std::function<int(int)> &sorteio()
{
    static std::function<int(int)> f;
    return f;
}

}

QString TrimTexto(const QString &texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && foraDoTrim(texto.at(ini)))
        ++ini;
    while (fim > ini && foraDoTrim(texto.at(fim - 1)))
        --fim;
    return texto.mid(ini, fim - ini);
}

// Only pure digits are padded: "7" at width 3 gives "007", while "-7" or "A7" comes back trimmed
// and unpadded. Digits longer than the width are not cut.
QString PreencheZeros(const QString &texto, int largura)
{
    const QString t = TrimTexto(texto);
    if (!soDigitos(t))
        return t;
    return t.rightJustified(largura, QLatin1Char('0'));
}

// The missing width is counted on the trimmed text, but the zeros go before the text as received,
// so its outer blanks stay: " 7" at width 3 gives "00 7".
QString ZerosEsquerda(const QString &texto, int largura)
{
    const qsizetype falta = largura - TrimTexto(texto).size();
    return falta > 0 ? QString(falta, QLatin1Char('0')) + texto : texto;
}

QString PreencheEspacos(const QString &texto, int largura)
{
    return TrimTexto(texto).rightJustified(largura, QLatin1Char(' '));
}

// The comma becomes a point before the cut, and the cut keeps the left part: "12,50" at width 8
// gives three spaces and "12.50", at width 4 "12.5". Blank text stays empty instead of becoming a
// run of spaces.
QString AlinhaValor(const QString &texto, int largura)
{
    QString t = TrimTexto(texto);
    if (t.isEmpty())
        return t;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t = TrimTexto(t).left(std::max(largura, 0));
    return t.rightJustified(largura, QLatin1Char(' '));
}

QString RepeteTexto(const QString &texto, int vezes)
{
    return vezes > 0 ? texto.repeated(vezes) : QString();
}

QString SoNumeros(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString RemoveEspacos(const QString &texto)
{
    QString t = TrimTexto(texto);
    t.remove(QLatin1Char(' '));
    return t;
}

// Characters outside 33 to 126 go from both ends, accented letters included, but stay in the
// middle. At most 255 characters from the first visible one are kept, and the end is cleaned after
// that cut because the cut may leave a space there.
QString LimpaBordas(const QString &texto)
{
    qsizetype ini = 0;
    while (ini < texto.size() && !caractereVisivel(texto.at(ini)))
        ++ini;
    if (ini >= texto.size())
        return QString();
    QString parte = texto.mid(ini, 255);
    qsizetype fim = parte.size();
    while (fim > 0 && !caractereVisivel(parte.at(fim - 1)))
        --fim;
    parte.truncate(fim);
    return parte;
}

// "7" gives "00007". Text that is blank or holds anything but digits comes back exactly as
// received, outer blanks included.
QString FormataCodigo(const QString &texto)
{
    const QString t = TrimTexto(texto);
    return soDigitos(t) ? PreencheZeros(t, 5) : texto;
}

// The digit count picks the mask: 11 digits give 123.456.789-01, 12 or more give
// 12.345.678/0001-95 from the first 14, and a shorter text comes back as bare digits.
QString FormataCNPJCPF(const QString &texto)
{
    const QString d = SoNumeros(texto);
    if (d.size() == 11)
        return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
    if (d.size() >= 12)
        return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
    return d;
}

bool CaracteresIguais(const QString &texto)
{
    const QString t = TrimTexto(texto);
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c != t.at(0))
            return false;
    return true;
}

QString IIfStr(bool condicao, const QString &seVerdade, const QString &seFalso)
{
    return condicao ? seVerdade : seFalso;
}

QString ValorSQL(const QString &texto)
{
    if (TrimTexto(texto).isEmpty())
        return QStringLiteral("0,00");
    QString r;
    for (QChar c : texto) {
        if (c == QLatin1Char(','))
            r += QLatin1Char('.');
        else if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            r += c;
    }
    // Blank text has already returned, so there is a last character to read.
    const QChar ultimo = texto.back();
    if (ultimo == QLatin1Char('.') || ultimo == QLatin1Char(' '))
        r += QLatin1Char(' ');
    return r;
}

// Rounding comes first because direct formatting works on the binary value: 1.005 with two places
// would print "1.00", while Arredonda makes it "1.01". Negative places count as zero.
QString FormataDecimalPonto(int decimais, double valor)
{
    return QString::number(Arredonda(valor, std::max(decimais, 0)), 'f', std::max(decimais, 0));
}

// Zero and negative values answer true without a look at their digits. Positive ones are rounded
// to four places first: 3.00004 becomes "3.0000" and gives false, 3.25 gives true.
bool TemDecimais(double valor)
{
    if (valor <= 0)
        return true;
    const QString t = QString::number(Arredonda(valor, 4), 'f', 4);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    return ponto >= 0 && t.mid(ponto + 1, 4) != QLatin1String("0000");
}

double Arredonda(double valor, int decimais)
{
    const long double p = std::pow(10.0L, decimais);
    // The trip through 15 digits repairs products that fall just short of a half: 1.005 * 100 is
    // 100.49999999999999 in binary, becomes 100.5 here, rounds to 101 and returns 1.01.
    const double produto = QString::number(static_cast<double>(valor * p), 'g', 15).toDouble();
    double inteira = std::trunc(produto);
    const double fracao = produto - inteira;
    if (fracao >= 0.5)
        inteira += 1;
    else if (fracao <= -0.5)
        inteira -= 1;
    return static_cast<double>(inteira / p);
}

// The amount is laid out as a fixed picture and read in five groups of three characters: billions,
// millions, thousands, units, and the separator with the cents. For 1234.56 the picture is
// "000000001234,56" and the result "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINCOENTA E SEIS
// CENTAVOS".
QString ValorExtenso(double valor)
{
    if (valor == 0)
        return QStringLiteral("ZERO");

    static const char *const centenas[] = {"", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS",
                                           "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS",
                                           "NOVECENTOS"};
    static const char *const dezenas[] = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINCOENTA",
                                          "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
    static const char *const unidades[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS",
                                           "SETE", "OITO", "NOVE", "DEZ", "ONZE", "DOZE", "TREZE",
                                           "QUATORZE", "QUINZE", "DEZESEIS", "DEZESETE", "DEZOITO",
                                           "DEZENOVE"};

    const bool negativo = valor < 0;
    const double absoluto = Arredonda(std::fabs(valor), 2);
    // Whole cents in an integer keep the picture, the integer part and the cents consistent with
    // one another.
    const qint64 emCentavos = std::llround(absoluto * 100);
    // "000000000000,00": twelve integer digits, separator, two cent digits.
    const QString figura = QString::number(emCentavos / 100).rightJustified(12, QLatin1Char('0'))
                           + QLatin1Char(',')
                           + QString::number(emCentavos % 100).rightJustified(2, QLatin1Char('0'));
    const qint64 parteInteira = emCentavos / 100;
    const int centavos = int(emCentavos % 100);

    // In the last group position 0 is the comma, which reads as a hundreds digit of 0, so the
    // cents pass through the same steps as the other groups.
    auto digito = [&](int pos) { // pos from 0; anything but a digit counts as 0
        const QChar c = figura.at(pos);
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.digitValue() : 0;
    };
    auto restoApos = [&](int pos) { // the picture after pos read as one number ("234,56")
        QString resto = figura.mid(pos);
        resto.replace(QLatin1Char(','), QLatin1Char('.'));
        return resto.toDouble();
    };

    QString r;
    // Trimming before each append lets the steps below pass empty words freely, since the space an
    // empty word leaves is removed by the next call.
    auto poe = [&r](const QString &palavra) { r = TrimTexto(r) + QLatin1Char(' ') + palavra; };

    for (int g = 0; g < 5; ++g) {
        const int ini = g * 3;
        const int h = digito(ini), t = digito(ini + 1), u = digito(ini + 2);
        // 10 to 19 have words of their own, so for a tens digit of 0 or 1 both digits index
        // unidades; 17 gives 17, while 27 gives 7 after "VINTE".
        const int baixo = t <= 1 ? t * 10 + u : u;
        const int valorGrupo = h * 100 + t * 10 + u;

        if (g == 4 && centavos != 0 && parteInteira != 0)
            poe(QStringLiteral("E"));
        // Exactly 100 is "CEM"; 101 to 199 start with "CENTO".
        poe(h == 1 && t == 0 && u == 0 ? QStringLiteral("CEM") : QString::fromLatin1(centenas[h]));
        if (h != 0 && !(t == 0 && u == 0))
            poe(QStringLiteral("E"));
        poe(QString::fromLatin1(dezenas[t]));
        if (t >= 2 && u != 0)
            poe(QStringLiteral("E"));
        poe(QString::fromLatin1(unidades[baixo]));

        // 2000.50 leaves a rest of 0.5 after "MIL", so no "E" is added here; the one before the
        // cents comes from the last group.
        if (g <= 2 && valorGrupo != 0) {
            if (g == 0)
                poe(valorGrupo == 1 ? QStringLiteral("BILHAO") : QStringLiteral("BILHOES"));
            else if (g == 1)
                poe(valorGrupo == 1 ? QStringLiteral("MILHAO") : QStringLiteral("MILHOES"));
            else
                poe(QStringLiteral("MIL"));
            if (restoApos(ini + 3) > 1)
                poe(QStringLiteral("E"));
        }
        // A round billion or million takes "DE" before the currency, as in "UM MILHAO DE REAIS";
        // cents do not affect this test.
        if (g == 0 && valorGrupo != 0 && figura.mid(3, 9) == QLatin1String("000000000"))
            poe(QStringLiteral("DE"));
        if (g == 1 && valorGrupo != 0 && figura.mid(6, 6) == QLatin1String("000000"))
            poe(QStringLiteral("DE"));
        if (g == 3 && parteInteira != 0)
            poe(parteInteira == 1 ? QStringLiteral("REAL") : QStringLiteral("REAIS"));
        if (g == 4 && centavos != 0)
            poe(centavos == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS"));
    }
    // Without an integer part no currency word has been added yet, so it follows the cents: 0.50
    // gives "CINCOENTA CENTAVOS DE REAIS".
    if (absoluto < 1)
        poe(centavos == 1 ? QStringLiteral("DE REAL") : QStringLiteral("DE REAIS"));
    if (negativo)
        poe(QStringLiteral("NEGATIVO"));

    qsizetype ini = 0;
    while (ini < r.size() && r.at(ini) == QLatin1Char(' '))
        ++ini;
    return r.mid(ini);
}

QString FormataData(const QDate &data, const QString &formato) { return DateFormat::toString(data, formato); }

QString FormataData(const QDateTime &data, const QString &formato) { return DateFormat::toString(data, formato); }

QString DataSQL(const QDate &data)
{
    return FormataData(data, QStringLiteral("MM/dd/yyyy"));
}

QString MesExtenso(const QDate &data)
{
    static const char *const meses[] = {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro",
                                        "Dezembro"};
    // An invalid date has month 0 and gives an empty text.
    const int m = data.month();
    return m >= 1 && m <= 12 ? QString::fromLatin1(meses[m - 1]) : QString();
}

namespace {

/// Runs the statement with the code bound and, when rows come back, leaves them on the
/// clipboard, each followed by a carriage return.
bool copiaParaAreaTransferencia(const QString &sql, const QString &codigo, const QString &coluna)
{
    QSqlQuery q = Database::exec(sql, {{QStringLiteral("Codigo"), TrimTexto(codigo)}});
    QString texto;
    bool achou = false;
    while (q.next()) {
        achou = true;
        texto += Database::cleaned(q.value(coluna)).toString() + QLatin1Char('\r');
    }
    if (!achou)
        return false;
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(texto);
    return true;
}

// Exactly "Saida", after trimming, selects the outgoing column, and any other direction the
// incoming one. A column name cannot be a bound parameter, so it is joined into the statement; the
// names must stay literals, as in the three callers below.
bool copiaProdutos(const QString &colunaSaida, const QString &colunaEntrada, const QString &codigo,
                   const QString &direcao)
{
    const QString coluna = TrimTexto(direcao) == QLatin1String("Saida") ? colunaSaida : colunaEntrada;
    return copiaParaAreaTransferencia(
        "select CodClp||'.'||CodGru||'.'||CodSub||'.'||CodPro produto From Estpro  Where " + coluna
            + " = :Codigo",
        codigo, QStringLiteral("produto"));
}

}

bool CopiaProdutosST(const QString &codigo, const QString &direcao)
{
    return copiaProdutos(QStringLiteral("codsts"), QStringLiteral("codste"), codigo, direcao);
}

bool CopiaProdutosIPI(const QString &codigo, const QString &direcao)
{
    return copiaProdutos(QStringLiteral("ipisai"), QStringLiteral("ipient"), codigo, direcao);
}

bool CopiaProdutosICMS(const QString &codigo, const QString &direcao)
{
    return copiaProdutos(QStringLiteral("icmsai"), QStringLiteral("icment"), codigo, direcao);
}

bool CopiaClientesPfa(const QString &codigo)
{
    return copiaParaAreaTransferencia(
        QStringLiteral("select Codcli||' - '||nomcli cliente From fincli  Where codpfa = :Codigo"), codigo,
        QStringLiteral("cliente"));
}

// On 5 March 2024 at 14:07:09, user 7 with the draw 41 gives "05032024140709" + "007" + "00041". A
// replaced random source must stay below 100000, because PreencheZeros does not cut longer
// numbers.
QString GeraSeqArq()
{
    const QDateTime agora = relogio() ? relogio()() : QDateTime::currentDateTime();
    const int numero = sorteio() ? sorteio()(50000) : int(QRandomGenerator::global()->bounded(50000));
    // The tag has room for three digits of the user code; longer codes keep their last three
    // so that every tag is 22 characters, as the columns that hold it.
    const QString usuario = PreencheZeros(QString::number(ContextoAtual().codUsu), 3).right(3);
    return FormataData(agora, QStringLiteral("ddMMyyyyhhmmss")) + usuario
           + PreencheZeros(QString::number(numero), 5);
}

void DefineRelogio(std::function<QDateTime()> f) { relogio() = std::move(f); }

void DefineSorteio(std::function<int(int)> f) { sorteio() = std::move(f); }

// Qt reports Shift+Tab as Key_Backtab and the keypad's Enter as Key_Enter, so each pair shares a
// name and the direction of a Tab is not kept.
QString NomeTeclaNavegacao(int tecla)
{
    switch (tecla) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("TAB");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("ENTER");
    case Qt::Key_Escape: return QStringLiteral("ESC");
    case Qt::Key_Left: return QStringLiteral("LEFT");
    case Qt::Key_Up: return QStringLiteral("UP");
    case Qt::Key_Right: return QStringLiteral("RIGHT");
    case Qt::Key_Down: return QStringLiteral("DOWN");
    default: return {};
    }
}
