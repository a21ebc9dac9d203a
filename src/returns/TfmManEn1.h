#pragma once

#include "platform/widgets/Application.h"

#include <optional>

#include <QPointer>
#include <QString>

#include "frame/TfmPadrao.h"
#include "platform/db/Decimal.h"
#include "notes/TipoNota.h"
#include "returns/RegistroDevolucao.h"

class DataSource;
class DbGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Notas fiscais (Comercial) - Itens devolvidos": one return of a sales invoice. A new return
/// takes the invoice by its number (the person chooses when the number is in several companies
/// or orders) and leaving the header saves it; then the returned and RMA quantities of each item
/// (Enter), the free balance of the current item (Space on the grid), of every item (F6), and the
/// confirmation (F12, TfmManEn2). One class for the paper road and its NF-e twin (variante).
class TfmManEn1 : public TfmPadrao
{
    Q_OBJECT
public:
    /// `chave.codEmp` 0: a new return.
    TfmManEn1(const ChaveNota &chave, VarianteNota variante = VarianteNota::Papel, QWidget *parent = nullptr);
    ~TfmManEn1() override;

    /// The entry open in the program, if any (one at a time).
    static TfmManEn1 *aberta();

    QLineEdit *EdNumNfs = nullptr, *EdDteDev = nullptr, *EdNfsCli = nullptr, *EdCodPfa = nullptr, *EdSerNot = nullptr;
    QComboBox *EdFlgFsc = nullptr;
    QPushButton *bPsqPfa = nullptr;
    QLabel *lbNumRes = nullptr, *lbEmpresa = nullptr, *lbDestino = nullptr, *lbCliente = nullptr, *lbVendedor = nullptr;
    QLabel *lbDscPfa = nullptr, *lbMarca = nullptr, *lbDica = nullptr, *lbQtdDev = nullptr;
    QLabel *lbBasIcm = nullptr, *lbTotIcm = nullptr, *lbBasSub = nullptr, *lbTotSub = nullptr, *lbTotDev = nullptr;
    QLabel *lbTotFrt = nullptr, *lbTotSeg = nullptr, *lbTotDes = nullptr, *lbTotIpi = nullptr, *lbTotGer = nullptr;
    /// The returned share of the invoice's PIS and COFINS (the NF-e entry only).
    QLabel *lbTotPis = nullptr, *lbTotCof = nullptr;
    QLineEdit *EdUltQtd = nullptr, *EdQtdRma = nullptr;
    /// The item's CFOP in the entry note (the NF-e entry's item line only).
    QLineEdit *EdCodCfo = nullptr;
    /// The charges of the entry note (the NF-e entry only): "Frete", "Seguro", "Outras Despesas",
    /// "Desconto Inc."; leaving the panel writes them.
    QGroupBox *pnEncargos = nullptr;
    QLineEdit *EdTotFrt = nullptr, *EdTotSeg = nullptr, *EdTotOutDesp = nullptr, *EdTotDescInc = nullptr;
    DbGrid *grFatDv2 = nullptr;
    Query *FatDev = nullptr;
    Query *FatDv2 = nullptr;
    DataSource *DsDv2 = nullptr;

    QString EdicaoRecusada = QStringLiteral("N");
    QString DevolucaoConfirmada = QStringLiteral("N");

    ChaveNota chave() const { return m_chave; }
    bool cabecalhoGravado() const { return m_chave.codEmp > 0; }
    bool editandoItem() const { return m_editandoItem; }
    /// The invoice the header holds (none before one is taken, or after a refusal).
    const std::optional<NotaVenda> &nota() const { return m_nota; }
    VarianteNota variante() const { return m_variante; }

    void EdNumNfsExit();
    void SaiPadrao();
    void SalvaCabecalho();
    void AbreQuantidades();
    void SalvaQuantidades();
    void FechaQuantidades();
    void Espaco();
    void SeparaTudo();
    void Confirma();
    void SalvaEncargos();
    /// F1 (and the button) the profile search of the return's location, F2 the keyed search.
    void PesquisaPadrao(int tecla);
    void Sai();
    /// Reads the header and the items again (after the confirmation wrote the header).
    void Rele();

signals:
    /// A new header was saved: its key.
    void cabecalhoInserido(const ChaveNota &chave);
    /// The form is closing.
    void fechado();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void monta();
    void abreRegistro();
    void mostraTotais();
    void mostraNota();
    void limpaNota();
    void travaCabecalho(bool travado);
    bool noCabecalho(const QWidget *w) const;
    bool naLinhaItem(const QWidget *w) const;
    void mostraEncargos();
    /// The amount typed in a charge's box (empty is zero); a text that is no amount, or a
    /// negative one, is refused in that box.
    Decimal confereEncargo(QLineEdit *caixa);
    void focoMudou(QWidget *antes, QWidget *agora);
    /// The keys of the area that has the focus, in the hint line at the foot.
    void mostraDica(QWidget *agora);
    /// The item line, while closed, repeats the current item.
    void mostraLinhaItem();
    ItemDevolucao itemAtual() const;
    void releItens(int seqDv2, bool proximo);
    int escolheNota(const QList<NotaVenda> &notas);

    ChaveNota m_chave;
    VarianteNota m_variante;
    std::optional<NotaVenda> m_nota;
    bool m_editandoItem = false;
    bool m_salvando = false;
    bool m_recusaMostrada = false;
    bool m_fechando = false;
    bool m_conferindoNota = false;
    QList<QWidget *> m_cabecalho;
    static QPointer<TfmManEn1> s_aberta;
    ConexaoEscopo m_foco;
};
