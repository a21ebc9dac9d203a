#pragma once

#include <array>

#include <QList>
#include <QString>
#include <QStringList>

#include "notebase/print/FonteNota.h"
#include "notebase/print/LayoutNota.h"
#include "platform/textprint/TextPrintJob.h"

/// The numbered slots of one duplicata (1 to 127): a text and a font name each.
class CamposDuplicata
{
public:
    static constexpr int Quantidade = 127;

    void limpa();
    void set(int slot, const QString &texto, const QString &fonte);
    QString texto(int slot) const;
    QString fonte(int slot) const;
    static bool valido(int slot) { return slot >= 1 && slot <= Quantidade; }

private:
    struct Slot
    {
        QString texto;
        QString fonte;
    };
    std::array<Slot, Quantidade + 1> m_slots;
};

/// Slots 1 to 17 of a duplicata from one row of the work list (FatDup with FinCre.TOTCRE,
/// FinCrp.VLSCRP and the client's FinCli columns). The value is the open balance VLSCRP when
/// `naoRecebidos`, else the instalment value VLPCRP; slots 16 and 17 carry it in words.
void PreencheDuplicata(CamposDuplicata &campos, const RegistroNota &linha, bool naoRecebidos);

/// One text the duplicata layout places: page-relative row and column, slot text and style.
struct PosicaoDuplicata
{
    int linha = 0;
    int coluna = 0;
    int slot = 0;
    QString texto;
    TextStyle estilo = TextStyle::Default;
};

/// The duplicata layout file (DUPCOL.TXT), in the line syntax of the note layout: a line counts
/// when it is not blank and holds "Sim"; a counting line holding "salto" advances LLL rows
/// (after "="), any other counting line advances LLL rows and prints slot SSSSS (after "#") at
/// column CCC (after ","). There are no invoice-number lines and no item block.
class LayoutDuplicata
{
public:
    enum class Tipo { Ignorada, Salto, Campo };
    static constexpr int MaiorPosicao = 999; ///< rows and columns the printer accepts

    LayoutDuplicata() = default;
    explicit LayoutDuplicata(const QStringList &linhas) : m_linhas(linhas) {}

    /// DUPCOL.TXT of the data folder (any letter case); empty when there is none.
    static QString arquivo();
    static QString mensagemNaoEncontrado();
    bool carrega(const QString &caminho);

    const QStringList &linhas() const { return m_linhas; }
    static Tipo tipo(const QString &linha);

    /// Walks the whole file once for one duplicata, the row starting at 0, and answers what it
    /// places. Slots outside 1..127, slots without a printable font and positions outside
    /// 1..999 place nothing (their rows still count). Throws ErroLayoutNota on a counting
    /// line whose numbers do not read, before anything is placed.
    QList<PosicaoDuplicata> percorre(const CamposDuplicata &campos) const;

private:
    QStringList m_linhas;
};

/// The print of a list of duplicatas on a text job: 6 rows per inch, 136 columns, 17 cpi by
/// default, pages of 36 rows; each duplicata starts on a page of its own, and no page follows
/// the last. Every duplicata is laid out before the job opens, so a bad layout line leaves
/// nothing to print.
void ImprimeDuplicatas(TextPrintJob &job, const LayoutDuplicata &layout, const QList<CamposDuplicata> &duplicatas);
