#include "rma/TfmManLro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/JanelaPrincipal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "rma/NotaRomaneio.h"
#include "rma/TfmManRo2.h"

namespace {
QPushButton *lroBotao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}

TfmManLro::TfmManLro(QWidget *parent) : TfmPadrao(parent)
{
    setObjectName(QStringLiteral("fmManLro"));
    setWindowTitle(QStringLiteral("Emissão de Nota Fiscal"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(NotaRomaneio::SqlListaBase() + NotaRomaneio::OrdemLista());
    CmpNfs->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    for (const char *c : {"TOTIT1", "TOTGE1"})
        CmpNfs->field(QLatin1String(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    CmpNf2->setSql(QStringLiteral(
        "Select CmpNf2.CodEmp, CmpNf2.DteNfs, CmpNf2.SeqNfs, CmpNf2.SeqNf2, CmpNf2.CodClp, CmpNf2.CodGru, CmpNf2.CodSub,"
        " CmpNf2.CodPro, CmpNf2.CodGru || '.' || CmpNf2.CodSub || '.' || CmpNf2.CodPro as CodIte, CmpNf2.DesNf2,"
        " CmpNf2.ObsNf2, CmpNf2.QtpNf2, CmpNf2.QtdNf2, CmpNf2.QtnNf2, CmpNf2.VluNf2, CmpNf2.IpiNf2, CmpNf2.IcmNf2,"
        " CmpNf2.TotIte, CmpNf2.NroNf2 From CmpNf2"
        " Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs Order by CmpNf2.NroNf2"));
    CmpNf2->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    CmpNf2->setMaster(CmpNfs, QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    CmpNf2->field(QStringLiteral("QTPNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("VLUNF2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    CmpNf2->field(QStringLiteral("IPINF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("ICMNF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("TOTITE")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    lay->addWidget(cab);

    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Nro. Operação :"), this));
    EdPsqSeqNfs = new QLineEdit(this);
    EdPsqSeqNfs->setObjectName(QStringLiteral("EdPsqSeqNfs"));
    EdPsqSeqNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdPsqSeqNfs));
    busca->addWidget(EdPsqSeqNfs);
    bAtualizar = new QPushButton(QStringLiteral("&Localizar Operação"), this);
    bAtualizar->setObjectName(QStringLiteral("bAtualizar"));
    bAtualizar->setAutoDefault(false);
    busca->addWidget(bAtualizar);
    busca->addStretch();
    bEmitir = lroBotao(this, QStringLiteral("F4 - Emitir Nota Fiscal"), "bEmitir");
    btnRetornar = lroBotao(this, QStringLiteral("F3 - Retornar"), "btnRetornar");
    busca->addWidget(btnRetornar);
    busca->addWidget(bEmitir);
    lay->addLayout(busca);

    grNfs = new DbGrid(this);
    grNfs->setObjectName(QStringLiteral("grNfs"));
    grNfs->setDataSource(DsNfs);
    grNfs->setColumnsInCharacters({{"DTENFS", "Emitida Em", 10},
                                   {"SEQNFS", "Nro. Operação", 10},
                                   {"NOMFOR", "Fornecedor", 40},
                                   {"QTINFS", "Qtde Itens", 8},
                                   {"TOTIT1", "Total de Itens", 14},
                                   {"TOTGE1", "Total da Operação", 14}});
    grNfs->setReadOnlyRows();
    lay->addWidget(grNfs, 2);
    pnCodFor = new QLabel(this);
    pnCodFor->setObjectName(QStringLiteral("pnCodFor"));
    pnCodFor->setFrameShape(QFrame::Panel);
    pnCodFor->setFrameShadow(QFrame::Sunken);
    lay->addWidget(pnCodFor);
    grNf2 = new DbGrid(this);
    grNf2->setObjectName(QStringLiteral("grNf2"));
    grNf2->setDataSource(DsNf2);
    grNf2->setColumnsInCharacters({{"CODITE", "Item", 14},
                                   {"DESNF2", "Descrição", 36},
                                   {"QTPNF2", "Qtde", 8},
                                   {"VLUNF2", "Valor Unitário", 12},
                                   {"IPINF2", "IPI", 4},
                                   {"ICMNF2", "ICMS", 4},
                                   {"TOTITE", "Total do Item", 12}});
    grNf2->setReadOnlyRows();
    lay->addWidget(grNf2, 1);

    connectGuarded(bAtualizar, &QPushButton::clicked, this, &TfmManLro::bAtualizarClick);
    connectGuarded(bEmitir, &QPushButton::clicked, this, &TfmManLro::bEmitirClick);
    connectGuarded(btnRetornar, &QPushButton::clicked, this, &TfmManLro::btnRetornarClick);
    connectGuarded(EdPsqSeqNfs, &QLineEdit::returnPressed, this, &TfmManLro::bAtualizarClick);
    connect(CmpNfs, &Query::scrolled, this, [this] { mostraFornecedor(); });
    FormCreate();
    mostraFornecedor();
}

TfmManLro::~TfmManLro() = default;

void TfmManLro::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    if (!e->spontaneous())
        EdPsqSeqNfs->setFocus();
}

void TfmManLro::mostraFornecedor()
{
    const QString prefixo = QStringLiteral(" Código do Fornecedor : ");
    const int codFor = CmpNfs->isActive() && !CmpNfs->isEmpty() ? CmpNfs->value(QStringLiteral("CODFOR")).toInt() : 0;
    pnCodFor->setText(codFor > 0 ? prefixo + QStringLiteral("%1").arg(codFor, 7, 10, QLatin1Char('0')) : prefixo);
}

void TfmManLro::abreLista(const QString &sql, const QVariantMap &parametros)
{
    CmpNfs->close();
    CmpNfs->setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        CmpNfs->setParam(it.key(), it.value());
    CmpNfs->open();
    mostraFornecedor();
}

void TfmManLro::bAtualizarClick()
{
    const QString seq = EdPsqSeqNfs->text().trimmed();
    if (seq.isEmpty())
        abreLista(NotaRomaneio::SqlListaBase() + NotaRomaneio::OrdemLista(), {});
    else
        abreLista(NotaRomaneio::SqlListaBase() + QStringLiteral(" and CmpNfs.SeqNfs = :SeqNfs") + NotaRomaneio::OrdemLista(),
                  {{QStringLiteral("SeqNfs"), seq.toLongLong()}});
}

void TfmManLro::Reabre()
{
    CmpNfs->refresh();
    mostraFornecedor();
}

TfmManRo2 *TfmManLro::passoAberto()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<TfmManRo2 *>(w))
            return p;
    return nullptr;
}

void TfmManLro::bEmitirClick()
{
    if (TfmManRo2 *p = passoAberto()) {
        QWidget *janela = p->parentWidget() ? p->parentWidget() : p;
        janela->showNormal();
        janela->raise();
        return;
    }
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    ChaveEscolhida = {CmpNfs->value(QStringLiteral("CODEMP")).toInt(), CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
                      CmpNfs->value(QStringLiteral("SEQNFS")).toInt()};
    // The list shows the chosen packing list alone, and only while it still waits.
    abreLista(NotaRomaneio::SqlListaBase()
                  + QStringLiteral(" and CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs and CmpNfs.SeqNfs = :SeqNfs"),
              {{QStringLiteral("CodEmp"), ChaveEscolhida.codEmp},
               {QStringLiteral("DteNfs"), ChaveEscolhida.dteNfs},
               {QStringLiteral("SeqNfs"), ChaveEscolhida.seqNfs}});
    if (CmpNfs->isEmpty())
        return;
    auto *passo = new TfmManRo2(ChaveEscolhida, this);
    passo->defineContexto(contexto());
    MostraFormulario(passo);
}

void TfmManLro::btnRetornarClick()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    const Romaneio::Chave k{CmpNfs->value(QStringLiteral("CODEMP")).toInt(), CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
                            CmpNfs->value(QStringLiteral("SEQNFS")).toInt()};
    if (MostraMensagem(QStringLiteral("Deseja Retornar o Romaneio %1 para Alteração ?").arg(k.seqNfs), QStringLiteral("O")) != 1)
        return;
    try {
        NotaRomaneio::Retorna(k);
    } catch (...) {
        // The list shows what the database holds, then the error is told.
        Application::guard([this] { bAtualizarClick(); });
        throw;
    }
    bAtualizarClick();
}

void TfmManLro::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        Application::guard([this] { btnRetornarClick(); });
        return;
    case Qt::Key_F4:
        Application::guard([this] { bEmitirClick(); });
        return;
    case Qt::Key_Escape:
        FechaJanela(this);
        return;
    default:
        TfmPadrao::keyPressEvent(e);
    }
}

void TfmManLro::closeEvent(QCloseEvent *e)
{
    if (passoAberto()) {
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    TfmPadrao::closeEvent(e);
}
