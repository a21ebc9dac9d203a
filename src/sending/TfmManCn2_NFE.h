#pragma once

#include "sending/TfmManCn1_NFE.h"

/// The transport and embarkation dialog of an other-type NF-e ("Outros tipos de notas fiscais -
/// Emissão de nota fiscal eletrônica"), on the commercial completion dialog: above its boxes the
/// note's direction and CFOPs (shown only, the CFOPs recomputed from the items when it opens),
/// and after the substitute's registration the freight, insurance and other expenses, typed
/// here and written by F12 with the rest (the database then shares them out over the items and
/// moves the note's total, so the NF-e's totals and items agree).
class TfmManCn2_NFE : public TfmManCn1_NFE
{
    Q_OBJECT
public:
    TfmManCn2_NFE(const TipoNota &tipo, const ChaveNota &chave, QWidget *pai);

    /// Whether the kind's notes complete here rather than in the commercial dialog (the
    /// other-type notes' table).
    static bool serve(const TipoNota &tipo);

    /// The two most frequent CFOPs of the note's items (equal counts by code), as the dialog
    /// sets them: CODCF1 the first; CODCF2 the second, with "/" and the third when there is one;
    /// with one CFOP among the items CODCF2 stays `cf2Atual`.
    struct Cfops
    {
        QString cf1, cf2;
    };
    static Cfops recalculaCfops(const TipoNota &tipo, const ChaveNota &chave, const QString &cf1Atual,
                                const QString &cf2Atual);

    TdxDBColorEdit *EdFlgSai = nullptr, *EdFlgEnt = nullptr, *EdCodCf1 = nullptr, *EdCodCf2 = nullptr;
    TdxDBColorCurrencyEdit *EdTotFrt = nullptr, *EdTotSeg = nullptr, *EdTotDes = nullptr;

    void FormShow() override;

private:
    const TipoNota &m_tipoCn2;
    ChaveNota m_chaveCn2;
};
