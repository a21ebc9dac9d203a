#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/Decimal.h"

/// One row read for a note print: column values by name, without regard to letter case.
class RegistroNota
{
public:
    RegistroNota() = default;
    RegistroNota(std::initializer_list<std::pair<QString, QVariant>> valores);

    void set(const QString &coluna, const QVariant &valor);
    bool contem(const QString &coluna) const;
    QVariant valor(const QString &coluna) const;
    /// The value as text, as stored; a date as dd/MM/yyyy, a decimal in program text.
    QString texto(const QString &coluna) const;
    QString aparado(const QString &coluna) const; ///< texto() without blanks at both ends
    Decimal decimal(const QString &coluna) const; ///< 0 when null or unreadable
    int inteiro(const QString &coluna) const;     ///< 0 when null or unreadable
    bool nulo(const QString &coluna) const;

private:
    std::map<QString, QVariant> m_valores; // upper-case names
};

/// What the note print engine reads of one invoicing. The invoice prints from the invoicing
/// tables; the reprints and the return entry note plug in their own sources.
class FonteNota
{
public:
    virtual ~FonteNota() = default;

    /// The header (FatPed columns: totals, addresses, carrier, observations, QTDNFS, NRONFS...).
    virtual RegistroNota cabecalho() = 0;
    /// The order of the invoicing: CODCLI and CODVEN.
    virtual RegistroNota pedido() = 0;
    /// The order's client (FinCli columns), texts trimmed.
    virtual RegistroNota cliente() = 0;
    /// Print parameters: IMPREF, QTDLIN, QTDNOT.
    virtual RegistroNota parametros() = 0;
    /// Instalments (NROPE3, DTVPE3, VLPPE3), in their print order.
    virtual QList<RegistroNota> parcelas() = 0;
    /// Services (CODGRU, CODSUB, CODPRO, DESSER, CODUND, QTPSER, VLUSER, TOTSER).
    virtual QList<RegistroNota> servicos() = 0;
    /// ICMS summary rows of the whole invoicing (PERICM, BASICM, TOTICM).
    virtual QList<RegistroNota> icms() = 0;
    /// IPI classification lines of one sheet (SEQCLF, CLSIPI), in SEQCLF order.
    virtual QList<RegistroNota> classificacoes(int folha) = 0;
    /// Items printed on one sheet.
    virtual int qtdItensFolha(int folha) = 0;
    /// The item of that number (NROPE2), with its sheet in SEQNFS; nullopt when there is none.
    virtual std::optional<RegistroNota> item(int numero) = 0;
    /// The lowest item number of a sheet; 0 when the sheet has no item.
    virtual int primeiroItemFolha(int folha) = 0;
};

/// A note held in memory: the rows are given, nothing is read. Items are matched by NROPE2.
class FonteNotaMemoria : public FonteNota
{
public:
    RegistroNota cab;
    RegistroNota ped;
    RegistroNota cli;
    RegistroNota par;
    QList<RegistroNota> itens;
    QList<RegistroNota> pe3;
    QList<RegistroNota> ser;
    QList<RegistroNota> icm;
    QList<RegistroNota> clf; ///< with SEQNFS, the sheet of each line

    RegistroNota cabecalho() override { return cab; }
    RegistroNota pedido() override { return ped; }
    RegistroNota cliente() override { return cli; }
    RegistroNota parametros() override { return par; }
    QList<RegistroNota> parcelas() override { return pe3; }
    QList<RegistroNota> servicos() override { return ser; }
    QList<RegistroNota> icms() override { return icm; }
    QList<RegistroNota> classificacoes(int folha) override;
    int qtdItensFolha(int folha) override;
    std::optional<RegistroNota> item(int numero) override;
    int primeiroItemFolha(int folha) override;
};
