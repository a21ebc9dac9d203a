#pragma once

#include "lists/TfmRelatorioGrade.h"

class QLineEdit;

/// The item filters the RMA and returned-items reports share: category, type, brand, class,
/// group, subgroup and item, as declared filters (filtrosDeItens); and the base of those reports,
/// which puts a name box beside each item code and checks the code on leaving it.
///
/// Leaving a code: blank clears its name. Category, type and brand show their name or nothing
/// (the typed code still filters). Class, group (padded to 3 digits), subgroup (to 4, under the
/// group typed) and item (an all-digit code padded to 5, under the class, group and subgroup
/// typed) must exist: "Classificação Informada não Encontrada.", "Grupo Informado não
/// Encontrado.", "SubGrupo Informado não Encontrado.", "Item Informado não Encontrado." on the
/// code, whose name box keeps what it showed.
class TfmRelatorioItens : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    /// The filters, in the panel's order, with each source's columns given by the report.
    static QVector<FiltroDeclarado> filtrosDeItens();

    TfmRelatorioItens(const RelatorioDeclarado &declaracao, QWidget *parent = nullptr);
    ~TfmRelatorioItens() override;

    QLineEdit *EdCodCat = nullptr, *EdNomCat = nullptr, *EdCodTip = nullptr, *EdNomTip = nullptr;
    QLineEdit *EdCodMrc = nullptr, *EdNomMrc = nullptr, *EdCodClp = nullptr, *EdNomClp = nullptr;
    QLineEdit *EdCodGru = nullptr, *EdNomGru = nullptr, *EdCodSub = nullptr, *EdNomSub = nullptr;
    QLineEdit *EdCodPro = nullptr, *EdNomPro = nullptr;

    void EdCodCatExit();
    void EdCodTipExit();
    void EdCodMrcExit();
    void EdCodClpExit();
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();

protected:
    /// The names beside the codes, for the printed header.
    void completaFiltro(FiltroRelatorio &f) const override;
    /// A class not found is refused on leaving its code; without it, its name box only shows
    /// nothing and the typed class still filters.
    bool m_recusaClasse = true;

private:
    QLineEdit *nomeAoLado(QLineEdit *codigo, const char *objeto);
};
