#pragma once

#include <functional>

#include <QHash>
#include <QString>
#include <QVariant>

#include "frame/TfmPadrao.h"

class QLabel;
class QLineEdit;
class QToolButton;
class Query;

/// What the item-code entry asks of a keyed search: the search form ("TfmAuxIni", prefix, or
/// "TfmAuxPsq", contains), the key ("G", "S", "I", "Categoria", "Tipo", "Marca", "ORIGEM") and
/// the fields set on the search form before it is shown.
struct PedidoBuscaCodigo
{
    QString forma;
    QString chave;
    QVariantHash filtros;
};

/// Runs a keyed search modally and answers the search form's fields after it closed, by name
/// (its result fields, and the fields preset as filters as they stand then).
using BuscaCodigo = std::function<QVariantHash(const PedidoBuscaCodigo &pedido, QWidget *owner)>;

/// The item-code entry: group, subgroup and item (and the origin, category, type and brand
/// filters) typed or searched box by box; each box shows the name of its code once left.
/// Enter in the item or brand box closes it and hands back every code; Esc closes it.
///
/// Caller: create it, optionally preset CodCat, CodTip, CodMrc, CodGru, CodSub, CodPro (each
/// locks its box) and CodClp, run it (Executa), read the eight fields, delete it.
class TfmPsqCod : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqCod(QWidget *parent = nullptr);
    ~TfmPsqCod() override;

    /// The keyed searches that F1, F2 and the buttons open: "Iniciais" and "Inteligente" unless
    /// another routine is installed (the tests install doubles).
    static void DefineBusca(BuscaCodigo busca);
    static const BuscaCodigo &Busca();

    int Executa();

    QString CodSt1; ///< out
    QString CodCat, CodTip, CodMrc, CodGru, CodSub, CodPro; ///< in (preset locks the box) and out
    QString CodClp; ///< in: narrows the item description and the contains searches

    QLineEdit *EdCodSt1, *EdCodCat, *EdCodTip, *EdCodMrc, *EdCodGru, *EdCodSub, *EdCodPro;
    QLineEdit *EdNomSt1, *EdNomCat, *EdNomTip, *EdNomMrc, *EdNomGru, *EdNomSub, *EdDscPro;
    QToolButton *bPsqSt1, *bPsqCat, *bPsqTip, *bPsqMrc, *bPsqGru, *bPsqSub, *bPsqPro;
    Query *quSql;

    // Leaving a box (public so that the stock screen and tests can run them as the form does).
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();
    void EdCodCatExit();
    void EdCodTipExit();
    void EdCodMrcExit();
    void EdCodSt1Exit();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class EnterNaCaixa;
    QLineEdit *caixaCodigo(const QString &nome);
    void saida(QLineEdit *caixa);
    void copiaCaixas();
    /// The first column of a one-row statement, for the bound values; empty when no row.
    QString nomeSql(const QString &sql, const QVariantList &valores);
    void pesquisa(QLineEdit *caixa, bool contem, bool botao);

    bool m_preparado = false;
    EnterNaCaixa *m_enter = nullptr;
};
