#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Query;

/// The filters of a list form, declared as data: each filter names the column it narrows, the
/// comparison and the kind of value it takes. The person's entries become bound parameters and
/// the statement text depends only on which filters are in use, never on what was typed, so a
/// quote, a percent sign or SQL typed into a box is only ever a value.
///
///     FiltroLista f;
///     f.adiciona("NUMRES", "FatPed.NumRes", FiltroLista::Igual, FiltroLista::Inteiro);
///     f.adiciona("DTEFAT1", "FatPed.DteFat", FiltroLista::MaiorIgual, FiltroLista::Data);
///     f.define("NUMRES", ui->EdPsqNumRes->text());      // blank: the filter is not used
///     f.aplica(*query, baseSelect, " Order by FatPed.NroNfs");
class FiltroLista
{
public:
    enum Operador { Igual, Diferente, MaiorIgual, MenorIgual, ComecaCom, Contem };
    enum Tipo {
        Texto,   ///< compared as typed (trailing blanks dropped)
        Inteiro, ///< digits, an optional sign
        Decimal, ///< an amount: "1.234,56" or "1234.56", bound exactly
        Data     ///< a QDate, or a text "dd/MM/yyyy"
    };

    struct Filtro
    {
        QString nome;   ///< the parameter: ":F_" + nome
        QString coluna; ///< the column expression it narrows, e.g. "FatPed.NroNfs"
        Operador operador = Igual;
        Tipo tipo = Texto;
        QVariant valor; ///< invalid while the filter is not in use
    };

    /// A filter's value that cannot be read as its kind (the message names the filter's label
    /// as given to rotula(), or its name).
    struct ValorInvalido
    {
        QString filtro;
        QString mensagem;
    };

    FiltroLista &adiciona(const QString &nome, const QString &coluna, Operador op, Tipo tipo = Texto);
    /// A caption for the messages about this filter ("Número do Pedido").
    FiltroLista &rotula(const QString &nome, const QString &rotulo);

    /// Sets the value of a filter: a blank text, a null or invalid value or a null date leave the
    /// filter out. Throws ValorInvalido when the value cannot be read as the filter's kind.
    void define(const QString &nome, const QVariant &valor);
    void limpa(); ///< every filter out of use
    bool emUso(const QString &nome) const;
    QVariant valor(const QString &nome) const;

    /// " and <coluna> <op> :F_<NOME>" for each filter in use, in the order they were added.
    QString condicao() const;
    /// The parameters of condicao(), as (name without the colon, value).
    QList<QPair<QString, QVariant>> parametros() const;

    /// Sets base + condicao() + ordem as the statement of q, binds the values and opens it.
    void aplica(Query &q, const QString &base, const QString &ordem = {}) const;

    const QList<Filtro> &filtros() const { return m_filtros; }

private:
    Filtro *procura(const QString &nome);
    const Filtro *procura(const QString &nome) const;

    QList<Filtro> m_filtros;
    QList<QPair<QString, QString>> m_rotulos;
};
