#pragma once

#include "platform/widgets/Application.h"

#include <QDate>
#include <QMap>
#include <QMetaObject>
#include <QSet>

#include "frame/TfmPadrao.h"
#include "notebase/EditorItensBase.h"
#include "platform/db/Decimal.h"
#include "rma/Romaneio.h"

class CabecalhoDegrade;
class DataSource;
class QFrame;
class QKeyEvent;
class QLabel;
class QToolButton;
class Query;
class ThGrid;
class TdxDBColorCurrencyEdit;
class TdxDBColorDateEdit;
class TdxDBColorEdit;
class TdxDBColorPickEdit;

/// "Emissão de Romaneio": one packing list (CmpNfs) and its items (CmpNf2). The header is
/// posted when the person leaves it, each item when the person leaves the item panel, the note
/// totals in totals mode (F5); F12 from the grid confirms the packing list by its region:
/// 1 and 2 wait for their fiscal note, 3 is concluded (and may be printed). The database
/// numbers the packing list, keeps counters and totals and issues the stock; the editor only
/// computes the item total and reads the rows back after every post.
///
/// Opened with CodEmpAtual below 1 for a new packing list, else on the key of an existing one
/// (which the list has already switched from "Aguardando Emissao de Nota Fiscal" to "Processo
/// de Alteracao").
class TfmManRo1 : public TfmPadrao, public EditorItensFoco
{
    Q_OBJECT
public:
    explicit TfmManRo1(QWidget *parent = nullptr, const Romaneio::Chave &chave = {});
    ~TfmManRo1() override;

    int CodEmpAtual = 0;
    QDate DteNfsAtual;
    int SeqNfsAtual = 0;

    QString SomenteConsulta = QStringLiteral("N");
    QString EmissaoEncerrada = QStringLiteral("N");
    QString SelecaoItem = QStringLiteral("N");
    int QtdIcmDestino = 0;
    Decimal PrecoAnterior;

    Query *CmpNfs;
    Query *CmpNf2;
    DataSource *DsNfs;
    DataSource *DsNf2;

    QFrame *Panel1;
    TdxDBColorEdit *EdCodTip, *EdCodEmp, *EdCodFor, *EdCodPfa;
    TdxDBColorDateEdit *EdDteFat;
    TdxDBColorPickEdit *EdFrtNfs;
    QToolButton *btEmp, *btFor, *btPfa;
    QLabel *pnApeEmp, *pnUfeNfs, *pnNomFor, *pnDscPfa, *pnSeqNfs;

    ThGrid *grNf2;
    QLabel *pnItens;

    QFrame *Panel3;
    TdxDBColorEdit *EdCodClp, *EdCodGru, *EdCodSub, *EdCodPro, *EdDesNf2, *EdObsNf2;
    TdxDBColorCurrencyEdit *EdQtpNf2, *EdVluNf2, *EdIpiNf2, *EdIcmNf2, *EdTotIte;
    QLabel *pnDesNf2, *pnObsNf2;

    QFrame *pnTotais;
    /// The ten note totals: edit and display by column (BASIC1, TOTIC1, ...), in screen order.
    QList<TdxDBColorCurrencyEdit *> edTotais;
    QList<QLabel *> pnTotaisValores;

    QLabel *LbText;

    Romaneio::Chave chave() const;

    // Handlers.
    void EdCodEmpExit();
    void EdCodForExit(QWidget *destino);
    void EdCodPfaExit(QWidget *destino);
    void Panel1Exit();
    void CmpNf2NewRecord();
    void EdCodClpExit();
    void EdCodGruExit(QWidget *destino);
    void EdCodSubExit(QWidget *destino);
    void EdCodProExit(QWidget *destino);
    /// Quantity times price; beyond the item total's limit the box is refused (ErroNoCampo).
    Decimal totalNaCaixa(const Decimal &quantidade, const Decimal &preco, QWidget *caixa);
    void gravaTotalItem(const Decimal &total);
    void EdQtpNf2Exit(QWidget *destino);
    void EdVluNf2Exit(QWidget *destino);
    void Panel3Exit();
    void pnTotaisExit();
    /// Enter on the grid.
    void AlteraItem() override;
    /// Down on the last item.
    void NovoItem() override;
    /// Delete on the grid, without a question.
    void ExcluiItem() override;
    /// F5 on an item: the note totals.
    void ModoTotais();
    /// F12 from the grid.
    void Confirma();
    /// The printed packing list, shown in the preview.
    void Imprime();
    /// F4: the stock inquiry; in an item code box it may hand the item back.
    void ConsultaEstoque() override;
    /// Up from the class.
    void SobeDaClasse();
    void btEmpClick();
    void btForClick();
    void btPfaClick(bool pelaTecla);

signals:
    /// After each header post and after the confirmation: the key the packing list now has
    /// (the list narrows to it and reads it again).
    void cabecalhoGravado(const Romaneio::Chave &chave);
    /// The editor closed (the list reopens its queries).
    void fechado();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormShow();
    void recusaAbertura();
    void novoCabecalho();
    void mostraCabecalho();
    void mostraTotais();
    void mostraContador();
    /// Drops the item being typed or changed (every cached item change) and shows the counter again.
    void descartaItem();
    void abreCabecalho(const Romaneio::Chave &k);
    void releCabecalho() override;
    void reabreItens() override;
    int qtiDaNota() const override;
    void editoresCabecalho(bool ligados, bool novos);
    void editoresItem(bool ligados);
    void editoresDescricao(bool ligados, bool visiveis);
    void editoresTotais(bool ligados);
    void liga(QWidget *w, bool ligado);
    bool itemEmEdicao() const;
    void focoMudou(QWidget *antes, QWidget *agora) override;
    bool TeclaControle(QWidget *w, QKeyEvent *k) override;
    void TeclaEsc() override;
    bool naUltimaLinha() const override;
    bool teclaTotais() override;
    bool teclaContinua() override;
    bool controlesAtivos() const override { return !m_fechando; }
    Query &itensDaNota() const override { return *CmpNf2; }
    void comecaItem() override { NovoItem(); }
    void aplicaDica(QWidget *w);
    void pesquisaCodigo(QWidget *editor, int tecla);
    QString textoNfs(const char *campo) const;
    QString textoNf2(const char *campo) const;
    Decimal decimalNf2(const char *campo) const;
    QString localPerfil() const;

    bool m_aberto = false;
    bool m_fechando = false;
};
