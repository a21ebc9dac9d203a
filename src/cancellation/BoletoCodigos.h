#pragma once

#include <stdexcept>

#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"

/// The codes of a bank slip (boleto): the 44-digit barcode, the typeable line, the bank's
/// number of the slip (nosso número) and its check digit, by the rules every bank shares and
/// the rules of each of the five banks served (Banco do Brasil, Santander, Bradesco, Itaú,
/// Sicredi). Plain functions: no database, no widget.
namespace BoletoCodigos {

/// A slip that cannot be coded: a piece that is not made of digits, of the wrong length, an
/// amount or a due date the barcode cannot hold. The message is the clerk's.
class ErroBoleto : public std::runtime_error
{
public:
    explicit ErroBoleto(const QString &mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

/// What a bank's routine answers.
struct Codigos
{
    QString barras;      ///< 44 digits
    QString linha;       ///< typeable line, 47 digits with its dots and blanks
    QString nossoNumero; ///< as the bank numbers the slip (Sicredi: its check digit included)
    QString digito;      ///< check digit of nossoNumero (Sicredi: empty)
};

// --- rules every bank shares
/// Weights 2,1,2,1... from the right, a product above 9 counted as its digits' sum; 10 minus
/// the sum's rest, 0 for a multiple of 10.
int modulo10(const QString &digitos);
/// The rest (0-10) of the sum weighted 2,3,...,base from the right (again from 2 after base).
int modulo11(const QString &digitos, int base);
/// Check digit of a barcode over its other 43 digits: 11 minus the rest (base 9), 1 when that
/// gives 0, 10 or 11.
int digitoBarras(const QString &digitos43);
/// Days from 07/10/1997 to the due date in 4 digits; from 22/02/2025 the count restarts at 1000
/// (and again every 9000 days). A date before 07/10/1997 is refused.
QString fatorVencimento(const QDate &vencimento);
/// The amount in cents in 10 digits; a negative amount or one from 100.000.000,00 up is refused.
QString campoValor(const Decimal &valor);
/// Bank code (3), currency "9", check digit, factor, amount and the bank's 25-digit free field.
/// A piece of the wrong length or not made of digits is refused.
QString montaBarras(const QString &banco, const QDate &vencimento, const Decimal &valor, const QString &campoLivre);
/// The typeable line of a 44-digit barcode: five fields joined by `separador`.
QString linhaDigitavel(const QString &barras, const QString &separador);
/// The barcode a typeable line stands for (its fields' check digits verified); empty when the
/// line is not one.
QString barrasDaLinha(const QString &linha);
/// A piece of a slip: the trimmed text, all digits, with "0" in front up to `largura`. Refused
/// (naming the piece) when blank, not made of digits or longer than `largura`.
QString digitos(const QString &texto, int largura, const QString &nome);

// --- the five banks
/// Itaú (341): carteira (3), agency (4), account (5) and its check digit, nosso número (8).
Codigos itau(const QString &carteira, const QString &agencia, const QString &conta, const QString &digitoConta,
             const QString &nossoNumero, const Decimal &valor, const QDate &vencimento);
/// Bradesco (237): carteira (2), agency (4), account (7), sequence (11).
Codigos bradesco(const QString &carteira, const QString &agencia, const QString &conta, const QString &sequencia,
                 const Decimal &valor, const QDate &vencimento);
/// Santander (33): beneficiary code (7), carteira (3), sequence (8). The nosso número's digit
/// by modulus 11, as the bank's layout gives it.
Codigos santander(const QString &beneficiario, const QString &carteira, const QString &sequencia,
                  const Decimal &valor, const QDate &vencimento);
/// Sicredi (748): cooperative (agency, 4), post (2), beneficiary (5), the year the number is made in (2)
/// and the sequence (5).
Codigos sicredi(const QString &cooperativa, const QString &posto, const QString &beneficiario, const QString &ano,
                const QString &sequencia, const Decimal &valor, const QDate &vencimento);
/// Banco do Brasil (1), agreements of 7 digits: agreement (7), carteira (2), sequence (up to 10).
Codigos bancoBrasil(const QString &convenio, const QString &carteira, const QString &sequencia, const Decimal &valor,
                    const QDate &vencimento);

/// The bank's name, its code with check digit and its place of payment, as printed on the slip.
struct TextosBanco
{
    QString nome;
    QString codigo;
    QString localPagamento;
};
/// Empty texts for a bank that is not served.
TextosBanco textosBanco(int codBan);
/// Whether the bank is one of the five served.
bool bancoAtendido(int codBan);
}
