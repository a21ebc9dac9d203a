/*
 * Asks which figures of a note the system should calculate and stores the answer in the caller's
 * OpcoesCalculo. Two tables drive the dialog: grupo makes one check box per row, and bOkClick uses
 * the same index to find the flag each box belongs to. The choice is held by reference, so it must
 * outlive the dialog. The constructor does not load the flags into the boxes, and the flags change
 * only at bOkClick.
 */
#include "invoice/TfrmParEditNFe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/Application.h"

using nfe::OpcoesCalculo;

namespace {
// One check box: its object name, its label, and a pointer to the member of OpcoesCalculo that it
// sets, which lets one loop write flags with different names.
struct Caixa
{
    const char *nome;
    const char *rotulo;
    bool OpcoesCalculo::*flag;
};

// The row order fixes the place on screen and what "&Inverte" reaches. A row added before "Total
// da Nota" pushes that one out of the inversion unless kInvertidosCabecalho grows with it.
const Caixa kCabecalho[] = {
    {"cbBcIcm", "BC ICMS", &OpcoesCalculo::cbBcIcm},
    {"cbBcIcmSt", "BC ICMS ST", &OpcoesCalculo::cbBcIcmSt},
    {"cbBCIPI", "BC IPI", &OpcoesCalculo::cbBCIPI},
    {"cbBCPis", "BC PIS", &OpcoesCalculo::cbBCPis},
    {"cbBCCof", "BC Cofins", &OpcoesCalculo::cbBCCof},
    {"cbTotIcm", "Total do ICMS", &OpcoesCalculo::cbTotIcm},
    {"cbTotIcmSub", "Total do ICMS ST", &OpcoesCalculo::cbTotIcmSub},
    {"cbTotIpi", "Total IPI", &OpcoesCalculo::cbTotIpi},
    {"cbTotPis", "Total Pis", &OpcoesCalculo::cbTotPis},
    {"cbTotCof", "Total Cofins", &OpcoesCalculo::cbTotCof},
    {"cbTotPro", "Total do Produto", &OpcoesCalculo::cbTotPro},
    {"cbTotII", "Total II", &OpcoesCalculo::cbTotII},
    {"cbTotNot", "Total da Nota", &OpcoesCalculo::cbTotNot},
    {"cbBCFCP", "Total FCP", &OpcoesCalculo::cbBCFCP},
    {"cbBCUFEmitente", "Total UF Emitente", &OpcoesCalculo::cbBCUFEmitente},
    {"cbBCUFDestino", "Total UF Destino", &OpcoesCalculo::cbBCUFDestino},
};
/// "&Inverte" reverses these first boxes of the header group ("BC ICMS" to "Total da Nota").
constexpr int kInvertidosCabecalho = 13;

const Caixa kItens[] = {
    {"cbBcIcmStITE", "BC ICMS ST", &OpcoesCalculo::cbBcIcmStITE},
    {"cbValIcm", "Valor ICMS", &OpcoesCalculo::cbValIcm},
    {"cbValsub", "Valor ICMS ST", &OpcoesCalculo::cbValsub},
    {"cbValIpi", "Valor IPI", &OpcoesCalculo::cbValIpi},
    {"cbValPis", "Valor Pis", &OpcoesCalculo::cbValPis},
    {"cbValCof", "Valor Cofins", &OpcoesCalculo::cbValCof},
    {"cbFrete", "Valor Frete", &OpcoesCalculo::cbFrete},
    {"cbSeguro", "Valor Seguro", &OpcoesCalculo::cbSeguro},
    {"cbOutDesp", "Valor Outros Despesas", &OpcoesCalculo::cbOutDesp},
};

// Appends the boxes to lista in table order, which the later access by index relies on, and hands
// the button back through inverte.
QGroupBox *grupo(QWidget *pai, const char *titulo, const Caixa *caixas, int n, QList<QCheckBox *> &lista,
                 QPushButton *&inverte, const char *nomeBotao, const char *rotuloBotao)
{
    auto *g = new QGroupBox(QString::fromUtf8(titulo), pai);
    auto *lay = new QGridLayout(g);
    for (int i = 0; i < n; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(caixas[i].rotulo), g);
        c->setObjectName(QString::fromLatin1(caixas[i].nome));
        // Fills downwards, eight to a column: box 7 lands in row 7 of column 0, box 8 in row 0 of
        // column 1. Row 8 therefore stays free for the button.
        lay->addWidget(c, i % 8, i / 8);
        lista << c;
    }
    inverte = new QPushButton(QString::fromUtf8(rotuloBotao), g);
    inverte->setObjectName(QString::fromLatin1(nomeBotao));
    // A click on the button leaves the keyboard focus on the box where it was.
    inverte->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(inverte, 8, 0);
    return g;
}
} // namespace

TfrmParEditNFe::TfrmParEditNFe(OpcoesCalculo &escolha, QWidget *parent) : TfmShowPadrao(parent), m_escolha(escolha)
{
    setObjectName(QStringLiteral("frmParEditNFe"));
    setWindowTitle(QStringLiteral("Editar Nota Fiscal "));
    setStyleSheet(QStringLiteral("QDialog { background-color: #d9e8f0; }"));
    auto *lay = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Marque os ítens que deseja que o sistema calcule automaticamente"), this);
    titulo->setAlignment(Qt::AlignCenter);
    lay->addWidget(titulo);
    auto *grupos = new QHBoxLayout;
    // The calls to grupo also set SpeedButton1 and SpeedButton2, so they must come before the
    // connections below.
    grupos->addWidget(grupo(this, "Cabeçalho", kCabecalho, int(std::size(kCabecalho)), m_cabecalho, SpeedButton1,
                            "SpeedButton1", "&Inverte"));
    grupos->addWidget(
        grupo(this, "Ítens", kItens, int(std::size(kItens)), m_itens, SpeedButton2, "SpeedButton2", "I&nvert"));
    lay->addLayout(grupos);
    bOk = new QPushButton(QStringLiteral("&Calcular"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    lay->addWidget(bOk, 0, Qt::AlignCenter);
    connectGuarded(bOk, &QPushButton::clicked, this, &TfrmParEditNFe::bOkClick);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TfrmParEditNFe::SpeedButton1Click);
    connectGuarded(SpeedButton2, &QPushButton::clicked, this, &TfrmParEditNFe::SpeedButton2Click);
    FormCreate();
}

// Searches both groups, as findChild descends into children, so a name must be unique across the
// two tables. An unknown name gives null.
QCheckBox *TfrmParEditNFe::caixa(const QString &nome) const { return findChild<QCheckBox *>(nome); }

// Overwrites the flag of every box, clearing those left unticked, and does so before accept so
// that the caller finds the choice complete. Leaving the dialog another way keeps the flags as
// they were.
void TfrmParEditNFe::bOkClick()
{
    for (int i = 0; i < m_cabecalho.size(); ++i)
        m_escolha.*(kCabecalho[i].flag) = m_cabecalho[i]->isChecked();
    for (int i = 0; i < m_itens.size(); ++i)
        m_escolha.*(kItens[i].flag) = m_itens[i]->isChecked();
    accept();
}

// The last three of the sixteen boxes, the FCP and UF totals, keep their state. Each box is
// flipped on its own, so a mixed selection turns into its opposite and a second click restores it.
void TfrmParEditNFe::SpeedButton1Click()
{
    for (int i = 0; i < kInvertidosCabecalho; ++i)
        m_cabecalho[i]->setChecked(!m_cabecalho[i]->isChecked());
}

// Unlike the header group, this one has no exceptions: every item box is flipped.
void TfrmParEditNFe::SpeedButton2Click()
{
    for (QCheckBox *c : m_itens)
        c->setChecked(!c->isChecked());
}
