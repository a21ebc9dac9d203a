/*
 * Turns the raw pieces of a slip into its barcode, its typeable line and the bank's number. Each
 * bank routine pads its pieces to fixed widths, joins them into a 25-digit free field and hands it
 * to one closing step, which builds the barcode and then derives the typeable line from it. A
 * piece that does not fit throws ErroBoleto, while reading a typed line back answers a bad line
 * with empty text.
 */
#include "cancellation/BoletoCodigos.h"

namespace BoletoCodigos {

namespace {

// Empty text is refused. The range test also refuses digits of other scripts, which QChar::isDigit
// would accept and valorDigito would turn into wrong values.
bool soDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void exigeDigitos(const QString &t, const QString &nome)
{
    if (!soDigitos(t))
        throw ErroBoleto(QStringLiteral("%1 do boleto deve conter somente números: \"%2\".").arg(nome, t));
}

int valorDigito(QChar c) { return c.unicode() - '0'; }

const QDate &dataBase()
{
    static const QDate d(1997, 10, 7);
    return d;
}

QString campo(const QString &d)
{
    return d.left(5) + QLatin1Char('.') + d.mid(5);
}

/// 11 minus the rest; 0 for the rests 0, 1 and 10 (Sicredi's numbers).
int digitoSicredi(const QString &digitos)
{
    // Rest 3 gives 8, while rest 10 gives 0 instead of the 1 that plain subtraction would.
    const int resto = modulo11(digitos, 9);
    return resto == 0 || resto == 1 || resto == 10 ? 0 : 11 - resto;
}

// The line is read out of c.barras, so the barcode must be built first; the bank's number and
// digit pass through unchanged.
Codigos fecha(const QString &banco, const QDate &vencimento, const Decimal &valor, const QString &campoLivre,
              const QString &separador, const QString &nossoNumero, const QString &digito)
{
    Codigos c;
    c.barras = montaBarras(banco, vencimento, valor, campoLivre);
    c.linha = linhaDigitavel(c.barras, separador);
    c.nossoNumero = nossoNumero;
    c.digito = digito;
    return c;
}

// Field separators of the typeable line; barrasDaLinha skips blanks, so it reads either width.
const QString kDois = QStringLiteral("  ");
const QString kValor = QStringLiteral("###,###,##0.00");
const QString kUm = QStringLiteral(" ");

} // namespace

ErroBoleto::ErroBoleto(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

// For "261533" the products from the right are 6, 3, 10, 1, 12 and 2; 10 and 12 count as 1 and 3,
// so the sum is 16, its rest 6 and the digit 4. Blank text throws.
int modulo10(const QString &digitos)
{
    exigeDigitos(digitos, QStringLiteral("O número"));
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int p = valorDigito(digitos[i]) * peso;
        if (p > 9)
            p -= 9;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    const int resto = soma % 10;
    return resto == 0 ? 0 : 10 - resto;
}

// Gives the bare rest, because each caller treats 0, 1 and 10 in its own way. For "261533" with
// base 9 the sum is 6 + 9 + 20 + 5 + 36 + 14 = 90, rest 2.
int modulo11(const QString &digitos, int base)
{
    exigeDigitos(digitos, QStringLiteral("O número"));
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += valorDigito(digitos[i]) * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    return soma % 11;
}

int digitoBarras(const QString &digitos43)
{
    // The rest runs from 0 to 10, so d runs from 1 to 11; rests 0 and 1 both end as 1, and the
    // digit is never 0.
    const int d = 11 - modulo11(digitos43, 9);
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

QString fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        throw ErroBoleto(QStringLiteral("Vencimento do boleto não informado."));
    // The base day itself gives "0000". 22/02/2025 is day 10000 and gives 1000, and so does day
    // 19000, so a factor alone may stand for more than one date.
    const qint64 dias = dataBase().daysTo(vencimento);
    if (dias < 0)
        throw ErroBoleto(QStringLiteral("Vencimento do boleto anterior a 07/10/1997: %1.")
                             .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // The four digits ran out on 21/02/2025 (9999); the banks count again from 1000.
    const qint64 fator = dias <= 9999 ? dias : 1000 + (dias - 10000) % 9000;
    return QString::number(fator).rightJustified(4, QLatin1Char('0'));
}

QString campoValor(const Decimal &valor)
{
    if (valor < Decimal(0))
        throw ErroBoleto(QStringLiteral("Valor do boleto negativo: %1.").arg(formatNumber(valor, kValor)));
    // Scale 0 leaves whole cents: 1234.56 becomes 123456, then "0000123456".
    const qint64 centavos = valor.multiplied(Decimal(100), 0).units();
    if (centavos > Q_INT64_C(9999999999))
        throw ErroBoleto(QStringLiteral("Valor do boleto acima de 99.999.999,99, que o código de barras não comporta: %1.")
                             .arg(formatNumber(valor, kValor)));
    return QString::number(centavos).rightJustified(10, QLatin1Char('0'));
}

QString montaBarras(const QString &banco, const QDate &vencimento, const Decimal &valor, const QString &campoLivre)
{
    // The amount and the date are refused before anything else is looked at.
    const QString valorTexto = campoValor(valor);
    const QString fator = fatorVencimento(vencimento);
    exigeDigitos(banco, QStringLiteral("O código do banco"));
    exigeDigitos(campoLivre, QStringLiteral("O campo livre"));
    if (banco.size() != 3)
        throw ErroBoleto(QStringLiteral("Código do banco com %1 dígitos: \"%2\" (o boleto pede 3).").arg(banco.size()).arg(banco));
    if (campoLivre.size() != 25)
        throw ErroBoleto(QStringLiteral("Campo livre do boleto com %1 dígitos (o banco pede 25): confira agência, conta,"
                                        " carteira e convênio.")
                             .arg(campoLivre.size()));
    // The lengths checked above make 3 + 1 + 4 + 10 + 25 = 43 digits. The check digit covers them
    // all and goes in as the fifth digit, which puts the free field at index 19 of the result.
    const QString semDigito = banco + QLatin1Char('9') + fator + valorTexto + campoLivre;
    return semDigito.left(4) + QString::number(digitoBarras(semDigito)) + semDigito.mid(4);
}

QString linhaDigitavel(const QString &barras, const QString &separador)
{
    exigeDigitos(barras, QStringLiteral("O código de barras"));
    if (barras.size() != 44)
        throw ErroBoleto(QStringLiteral("Código de barras com %1 dígitos (o boleto pede 44).").arg(barras.size()));
    // The free field is split 5, 10 and 10, with bank and currency in front of the first part, and
    // each part gets its own modulus 10 digit. The barcode's check digit, factor and amount follow
    // without one: 10 + 11 + 11 + 1 + 14 = 47 digits.
    const QString c1 = barras.left(4) + barras.mid(19, 5);
    const QString c2 = barras.mid(24, 10);
    const QString c3 = barras.mid(34, 10);
    return campo(c1 + QString::number(modulo10(c1))) + separador + campo(c2 + QString::number(modulo10(c2))) + separador
           + campo(c3 + QString::number(modulo10(c3))) + separador + barras.mid(4, 1) + separador + barras.mid(5, 14);
}

QString barrasDaLinha(const QString &linha)
{
    QString d;
    for (const QChar c : linha) {
        if (c == QLatin1Char('.') || c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        d += c;
    }
    if (d.size() != 47)
        return {};
    // Without separators the five fields start at 0, 10, 21, 32 and 33. The first three drop their
    // last digit once it is verified; the digit at 32 is copied as it stands.
    const QString c1 = d.left(10), c2 = d.mid(10, 11), c3 = d.mid(21, 11);
    for (const QString &c : {c1, c2, c3})
        if (modulo10(c.chopped(1)) != valorDigito(c.back()))
            return {};
    return c1.left(4) + d.mid(32, 1) + d.mid(33, 14) + c1.mid(4, 5) + c2.left(10) + c3.left(10);
}

QString digitos(const QString &texto, int largura, const QString &nome)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        throw ErroBoleto(QStringLiteral("%1 do boleto não informado.").arg(nome));
    exigeDigitos(t, nome);
    // Zeros already typed count too: for a width of 5, "000123" is refused while "12" becomes
    // "00012".
    if (t.size() > largura)
        throw ErroBoleto(
            QStringLiteral("%1 do boleto com %2 dígitos: \"%3\" (o banco pede %4).").arg(nome).arg(t.size()).arg(t).arg(largura));
    return t.rightJustified(largura, QLatin1Char('0'));
}

Codigos itau(const QString &carteira, const QString &agencia, const QString &conta, const QString &digitoConta,
             const QString &nossoNumero, const Decimal &valor, const QDate &vencimento)
{
    // Called only for its refusal, so that a bad amount is reported before any other piece.
    campoValor(valor);
    const QString car = digitos(carteira, 3, QStringLiteral("Carteira"));
    const QString ag = digitos(agencia, 4, QStringLiteral("Agência"));
    const QString cc = digitos(conta, 5, QStringLiteral("Conta"));
    const QString dc = digitos(digitoConta, 1, QStringLiteral("Dígito da conta"));
    const QString nn = digitos(nossoNumero, 8, QStringLiteral("Nosso número"));
    // Covers agency, account without its digit, carteira and number. In the free field, 3 + 8 + 1
    // + 4 + 5 + 1 + 3 = 25, it lands at index 30 of the barcode, where the printed slip reads it
    // back.
    const QString dac = QString::number(modulo10(ag + cc + car + nn));
    return fecha(QStringLiteral("341"), vencimento, valor, car + nn + dac + ag + cc + dc + QStringLiteral("000"), kDois,
                 nn, dac);
}

Codigos bradesco(const QString &carteira, const QString &agencia, const QString &conta, const QString &sequencia,
                 const Decimal &valor, const QDate &vencimento)
{
    campoValor(valor);
    const QString car = digitos(carteira, 2, QStringLiteral("Carteira"));
    const QString ag = digitos(agencia, 4, QStringLiteral("Agência"));
    const QString cc = digitos(conta, 7, QStringLiteral("Conta"));
    const QString nn = digitos(sequencia, 11, QStringLiteral("Nosso número"));
    const int resto = modulo11(car + nn, 7);
    // Rest 1 would give 10, which is two digits, so it becomes the letter P. The letter never
    // reaches the barcode: the free field, 4 + 2 + 11 + 7 + 1, leaves this digit out.
    const QString dv = resto == 0 ? QStringLiteral("0") : resto == 1 ? QStringLiteral("P") : QString::number(11 - resto);
    return fecha(QStringLiteral("237"), vencimento, valor, ag + car + nn + cc + QLatin1Char('0'), kUm, nn, dv);
}

Codigos santander(const QString &beneficiario, const QString &carteira, const QString &sequencia, const Decimal &valor,
                  const QDate &vencimento)
{
    campoValor(valor);
    const QString ben = digitos(beneficiario, 7, QStringLiteral("Código do beneficiário"));
    const QString car = digitos(carteira, 3, QStringLiteral("Carteira"));
    const QString nn = QStringLiteral("0000") + digitos(sequencia, 8, QStringLiteral("Nosso número"));
    // The bank's layout: modulus 11 (weights 2 to 9); rest 10 gives 1, rests 0 and 1 give 0.
    const int resto = modulo11(nn, 9);
    const int dv = resto == 10 ? 1 : resto <= 1 ? 0 : 11 - resto;
    return fecha(QStringLiteral("033"), vencimento, valor,
                 QLatin1Char('9') + ben + nn + QString::number(dv) + QLatin1Char('0') + car, kDois, nn,
                 QString::number(dv));
}

Codigos sicredi(const QString &cooperativa, const QString &posto, const QString &beneficiario, const QString &ano,
                const QString &sequencia, const Decimal &valor, const QDate &vencimento)
{
    campoValor(valor);
    const QString coop = digitos(cooperativa, 4, QStringLiteral("Cooperativa"));
    const QString pos = digitos(posto, 2, QStringLiteral("Posto"));
    const QString ben = digitos(beneficiario, 5, QStringLiteral("Código do beneficiário"));
    const QString aa = digitos(ano, 2, QStringLiteral("Ano"));
    const QString seq = digitos(sequencia, 5, QStringLiteral("Nosso número"));
    const QString base = aa + QLatin1Char('2') + seq;
    // This digit is taken over 19 digits and closes the nine-digit number. The free field then has
    // 24 digits, and its own check digit makes the 25th.
    const QString nn = base + QString::number(digitoSicredi(coop + pos + ben + base));
    const QString livre = QStringLiteral("11") + nn + coop + pos + ben + QStringLiteral("10");
    return fecha(QStringLiteral("748"), vencimento, valor, livre + QString::number(digitoSicredi(livre)), kUm, nn, {});
}

Codigos bancoBrasil(const QString &convenio, const QString &carteira, const QString &sequencia, const Decimal &valor,
                    const QDate &vencimento)
{
    campoValor(valor);
    const QString conv = digitos(convenio, 7, QStringLiteral("Convênio"));
    const QString car = digitos(carteira, 2, QStringLiteral("Carteira"));
    const QString seq = digitos(sequencia, 10, QStringLiteral("Nosso número"));
    // The sequence already has ten digits, so this puts one zero in front. The barcode takes the
    // ten-digit form: 6 + 7 + 10 + 2 = 25.
    const QString nn = seq.right(11).rightJustified(11, QLatin1Char('0'));
    return fecha(QStringLiteral("001"), vencimento, valor, QStringLiteral("000000") + conv + seq + car, kDois, nn,
                 QString::number(modulo10(nn)));
}

TextosBanco textosBanco(int codBan)
{
    switch (codBan) {
    case 1:
        return {QStringLiteral("Banco do Brasil"), QStringLiteral("001-9"),
                QStringLiteral("Pagável em qualquer banco até o vencimento. Após, atualize o boleto no site bb.com.br.")};
    case 33:
        return {QStringLiteral("Santander"), QStringLiteral("033-7"),
                QStringLiteral("Pagável preferencialmente no Banco Santander.")};
    case 237:
        return {QStringLiteral("Bradesco"), QStringLiteral("237-2"),
                QStringLiteral("Pagável preferencialmente nas agências do Bradesco.")};
    case 341:
        return {QStringLiteral("Banco Itaú S.A."), QStringLiteral("341-7"),
                QStringLiteral("Até o vencimento, preferencialmente no Itaú e após o vencimento, somente no Itaú.")};
    case 748:
        return {QStringLiteral("Banco Sicredi"), QStringLiteral("748-X"),
                QStringLiteral("PAGÁVEL PREFERENCIALMENTE NAS COOPERATIVAS DE CRÉDITO DO SICREDI.")};
    default:
        return {};
    }
}

// Keep this list in step with the cases of textosBanco, or a bank would count as served and print
// without a name.
bool bancoAtendido(int codBan)
{
    return codBan == 1 || codBan == 33 || codBan == 237 || codBan == 341 || codBan == 748;
}

}
