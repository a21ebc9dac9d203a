#pragma once

#include "lists/TfmRelatorioGrade.h"

class QLineEdit;
class QPushButton;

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
///
/// Searches: the button beside each code opens the "Iniciais" search of its kind with every
/// code already typed as a filter; F1 in category, type and brand does the same; F1 in the
/// class opens the class lookup; F1 ("Iniciais") and F2 ("Inteligente") in group, subgroup and
/// item search with the class (and group, subgroup) as typed. A chosen code shows its name and
/// the focus moves on to the next code.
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
    QPushButton *bPsqCat = nullptr, *bPsqTip = nullptr, *bPsqMrc = nullptr, *BbPsqClp = nullptr;
    QPushButton *BbPsqGru = nullptr, *BbPsqSub = nullptr, *BbPsqPro = nullptr;

    void EdCodCatExit();
    void EdCodTipExit();
    void EdCodMrcExit();
    void EdCodClpExit();
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();
    /// The search of a code box: by its button (`botao`), or by F1/F2 typed in it (`tecla`).
    void PesquisaCodigo(QLineEdit *codigo, int tecla, bool botao);

protected:
    /// The names beside the codes, for the printed header.
    void completaFiltro(FiltroRelatorio &f) const override;
    bool eventFilter(QObject *o, QEvent *e) override;
    /// A class not found is refused on leaving its code; without it, its name box only shows
    /// nothing and the typed class still filters.
    bool m_recusaClasse = true;
    /// F1 and F2 in the item codes open their searches; without it they do nothing (the buttons
    /// still search).
    bool m_teclasPesquisam = true;

private:
    QLineEdit *nomeAoLado(QLineEdit *codigo, const char *objeto, QPushButton *&botao, const char *objetoBotao,
                          const char *dica);
};
