#include "sending/TfmManLn8_NFE.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "invoice/TiposComerciais.h"
#include "sending/EnvioServicoNFe.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/QueryModel.h"

TfmManLn8_NFE::TfmManLn8_NFE(QWidget *parent) : TfmAcompanhaNFe(tipoComercial(VarianteNota::NFe), parent)
{
    setObjectName(QStringLiteral("fmManLn8_NFE"));
    setWindowTitle(QStringLiteral("Notas Fiscais (Comercial) - Reimpressão do DANFE"));
    setAttribute(Qt::WA_DeleteOnClose);

    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setTag(99);
    FatPed->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT"));
    FatPed->setUpdateTable(QStringLiteral("FatPed"));
    FatPed->field(QStringLiteral("DTEFAT")).setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    FatPed->field(QStringLiteral("TOTGER")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsFatPed = new DataSource(this, FatPed, QStringLiteral("DsFatPed"));
    FatPe2 = new Query(this, QStringLiteral("FatPe2"));
    FatPe2->setTag(99);
    FatPe2->setSql(AcompanhamentoComercial::sqlItens());
    FatPe2->setMaster(FatPed, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    FatPe2->addCalculatedField(QStringLiteral("NCMPE2"), QMetaType::QString, [](const Query &q, int row) {
        const Field *f = q.findField(QStringLiteral("CLSIPI"));
        return f && f->index() >= 0 ? QVariant(q.valueAt(row, f->index()).toString().trimmed()) : QVariant();
    });
    FatPe2->field(QStringLiteral("QTPPE2")).setDisplayFormat(QStringLiteral("###,###,##0.000"));
    FatPe2->field(QStringLiteral("VLUPE2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const char *c : {"TOTPE2", "TOTIPI"})
        FatPe2->field(QLatin1String(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    for (const char *c : {"ICMPE2", "IPIPE2"})
        FatPe2->field(QLatin1String(c)).setDisplayFormat(QStringLiteral("##0"));
    DsFatPe2 = new DataSource(this, FatPe2, QStringLiteral("DsFatPe2"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(8);
    raiz->addWidget(cab);

    QGridLayout *g = nullptr;
    QGroupBox *filtro = areaFiltros(&g);
    g->setVerticalSpacing(3);
    EdPsqNumRes = campoNumero(filtro, "EdPsqNumRes");
    EdPsqUfeFat = campoEstado(filtro, "EdPsqUfeFat");
    EdPsqNroNfs = campoNumero(filtro, "EdPsqNroNfs");
    const CampoCodigo emp = campoCodigo(filtro, Entidade::Empresa, EdPsqCodEmp, "EdPsqCodEmp", EdPsqApeEmp,
                                        "EdPsqApeEmp", BbPsqEmp, "BbPsqEmp", QStringLiteral("NomEmp"));
    const CampoCodigo cli = campoCodigo(filtro, Entidade::Cliente, EdPsqCodCli, "EdPsqCodCli", EdPsqNomCli,
                                        "EdPsqNomCli", BbPsqCli, "BbPsqCli");
    const CampoCodigo ven = campoCodigo(filtro, Entidade::Vendedor, EdPsqCodVen, "EdPsqCodVen", EdPsqApeVen,
                                        "EdPsqApeVen", BbPsqVen, "BbPsqVen");
    EdPsqCodPfa = campoTexto(filtro, "EdPsqCodPfa");
    EdPsqCodPfa->setMaxLength(10);
    EdPsqNomPfa = campoTexto(filtro, "EdPsqNomPfa", true);
    EdPsqCodPfa->installEventFilter(this);
    BbPsqPfa = new QPushButton(QStringLiteral("..."), filtro);
    BbPsqPfa->setObjectName(QStringLiteral("BbPsqPfa"));
    BbPsqPfa->setToolTip(QStringLiteral("Pesquisar Padrões de Faturamentos Existentes"));
    BbPsqPfa->setFocusPolicy(Qt::NoFocus);
    EdPsqDteres1 = caixaData(filtro, "EdPsqDteres1");
    EdPsqDteres2 = caixaData(filtro, "EdPsqDteres2");
    EdPsqDteFat1 = caixaData(filtro, "EdPsqDteFat1");
    EdPsqDteFat2 = caixaData(filtro, "EdPsqDteFat2");
    EdPsqDteFat1->setDate(QDate::currentDate());
    EdPsqDteFat2->setDate(QDate::currentDate());

    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Número do pedido:"), filtro), r, 0);
    g->addWidget(EdPsqNumRes, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Estado de:"), filtro), r, 2);
    g->addWidget(EdPsqUfeFat, r, 3);
    g->addWidget(new QLabel(QStringLiteral("No. da nota fiscal:"), filtro), r, 4);
    g->addWidget(EdPsqNroNfs, r++, 5);
    linhaCodigo(g, r, QStringLiteral("Empresa:"), emp);
    linhaCodigo(g, r, QStringLiteral("Cliente:"), cli);
    linhaCodigo(g, r, QStringLiteral("Vendedor:"), ven);
    linhaCodigo(g, r, QStringLiteral("Padrão de faturamento:"), {EdPsqCodPfa, EdPsqNomPfa, BbPsqPfa});
    g->addWidget(new QLabel(QStringLiteral("Emitidos no periodo de:"), filtro), r, 0);
    g->addWidget(EdPsqDteres1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), filtro), r, 2);
    g->addWidget(EdPsqDteres2, r, 3);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), filtro);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bSelecionar->setDefault(true);
    g->addWidget(bSelecionar, r++, 5);
    g->addWidget(new QLabel(QStringLiteral("Faturados no periodo de:"), filtro), r, 0);
    g->addWidget(EdPsqDteFat1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), filtro), r, 2);
    g->addWidget(EdPsqDteFat2, r++, 3);
    raiz->addWidget(filtro);

    grFatPed = new ThGrid(this);
    grFatPed->setObjectName(QStringLiteral("grFatPed"));
    grFatPed->setDataSource(DsFatPed);
    grFatPed->setReadOnlyRows();
    grFatPed->setColumnsInCharacters({{QStringLiteral("NRONFS"), QStringLiteral("Nota Fiscal"), 10},
                                      {QStringLiteral("DTEFAT"), QStringLiteral("Emissão"), 10},
                                      {QStringLiteral("NUMRES"), QStringLiteral("Pedido"), 8},
                                      {QStringLiteral("CODPFA"), QStringLiteral("Padrão Fat."), 10},
                                      {QStringLiteral("NOMCLI"), QStringLiteral("Cliente"), 40},
                                      {QStringLiteral("TOTGER"), QStringLiteral("Total Nota"), 14}});
    raiz->addWidget(grFatPed, 3);
    defineLista(FatPed, grFatPed, windowTitle());
    raiz->addWidget(barraEstado());
    raiz->addWidget(barraAcoes());

    grFatPe2 = new ThGrid(this);
    grFatPe2->setObjectName(QStringLiteral("grFatPe2"));
    grFatPe2->setDataSource(DsFatPe2);
    grFatPe2->setReadOnlyRows();
    grFatPe2->setColumnsInCharacters({{QStringLiteral("CODITE"), QStringLiteral("Item"), 18},
                                      {QStringLiteral("CODCFO"), QStringLiteral("CFOP"), 6},
                                      {QStringLiteral("NCMPE2"), QStringLiteral("NCM"), 10},
                                      {QStringLiteral("CODSIT"), QStringLiteral("Sit. Trib."), 8},
                                      {QStringLiteral("CODUND"), QStringLiteral("UN"), 4},
                                      {QStringLiteral("QTPPE2"), QStringLiteral("Qtde"), 10},
                                      {QStringLiteral("VLUPE2"), QStringLiteral("Unitario"), 12},
                                      {QStringLiteral("TOTPE2"), QStringLiteral("Total Item"), 12},
                                      {QStringLiteral("ICMPE2"), QStringLiteral("ICMS"), 5},
                                      {QStringLiteral("IPIPE2"), QStringLiteral("IPI"), 5},
                                      {QStringLiteral("TOTIPI"), QStringLiteral("Total IPI"), 11}});
    raiz->addWidget(grFatPe2, 2);
    resize(1120, 640);

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn8_NFE::bSelecionarClick);
    connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqNumResExit);
    connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqNroNfsExit);
    connectGuarded(EdPsqCodPfa, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqCodPfaExit);
    connectGuarded(BbPsqPfa, &QPushButton::clicked, this, &TfmManLn8_NFE::BbPsqPfaClick);
    acompanhaLinha(DsFatPed, [this] { mostraEstado(); });

    FormCreate();
    // Today's sent invoices.
    FiltroLista f = AcompanhamentoComercial::filtros();
    f.define(QStringLiteral("DTEFAT1"), QDate::currentDate());
    f.define(QStringLiteral("DTEFAT2"), QDate::currentDate());
    AcompanhamentoComercial::abreLista(*FatPed, f, contexto());
    FatPe2->open();
    mostraEstado();
}

TfmManLn8_NFE::~TfmManLn8_NFE() = default;

void TfmManLn8_NFE::showEvent(QShowEvent *e)
{
    TfmAcompanhaNFe::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    EdPsqNroNfs->setFocus();
}

void TfmManLn8_NFE::bSelecionarClick()
{
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    FiltroLista f = AcompanhamentoComercial::filtros();
    // A date that does not exist is refused, not left out of the search.
    DefineDasCaixas(f, {{QStringLiteral("NUMRES"), EdPsqNumRes},   {QStringLiteral("CODEMP"), EdPsqCodEmp},
                        {QStringLiteral("CODCLI"), EdPsqCodCli},   {QStringLiteral("CODVEN"), EdPsqCodVen},
                        {QStringLiteral("CODPFA"), EdPsqCodPfa},   {QStringLiteral("UFEFAT"), EdPsqUfeFat},
                        {QStringLiteral("NRONFS"), EdPsqNroNfs},   {QStringLiteral("DTERES1"), EdPsqDteres1},
                        {QStringLiteral("DTERES2"), EdPsqDteres2}, {QStringLiteral("DTEFAT1"), EdPsqDteFat1},
                        {QStringLiteral("DTEFAT2"), EdPsqDteFat2}});
    {
        TransactionScope leitura;
        FatPe2->close();
        AcompanhamentoComercial::abreLista(*FatPed, f, contexto());
        FatPe2->open();
        leitura.commit();
    }
    mostraEstado();
    grFatPed->setFocus();
}

void TfmManLn8_NFE::EdPsqNumResExit()
{
    if (EdPsqNumRes->text().trimmed().isEmpty())
        return;
    limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqApeVen, EdPsqCodPfa, EdPsqNomPfa,
           EdPsqUfeFat, EdPsqDteres1, EdPsqDteres2, EdPsqDteFat1, EdPsqDteFat2});
}

void TfmManLn8_NFE::EdPsqNroNfsExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    limpa({EdPsqNumRes, EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqApeVen, EdPsqCodPfa,
           EdPsqNomPfa, EdPsqUfeFat, EdPsqDteres1, EdPsqDteres2, EdPsqDteFat1, EdPsqDteFat2});
}

void TfmManLn8_NFE::EdPsqCodPfaExit()
{
    const QString codigo = EdPsqCodPfa->text().trimmed();
    if (codigo.isEmpty()) {
        EdPsqNomPfa->clear();
        return;
    }
    QSqlQuery q = Database::exec(QStringLiteral("Select DscPfa From EstPfa Where TipPfa = 'Saida' and CodPfa = :c"),
                                 {{QStringLiteral("c"), codigo}});
    EdPsqNomPfa->setText(q.next() ? q.value(0).toString().trimmed() : QString());
}

void TfmManLn8_NFE::BbPsqPfaClick()
{
    TfmPsqPfa d(this);
    AcompanhamentoComercial::abrePadroesVenda(*d.consulta);
    d.Executa();
    if (const QString codigo = d.CodPfa().trimmed(); !codigo.isEmpty()) {
        EdPsqCodPfa->setText(codigo);
        EdPsqNomPfa->setText(d.DscPfa().trimmed());
    }
    EdPsqCodPfa->setFocus();
}

bool TfmManLn8_NFE::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdPsqCodPfa && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        Application::guard([this] { BbPsqPfaClick(); });
        return true;
    }
    return TfmAcompanhaNFe::eventFilter(o, e);
}

AcompanhamentoNFe::Nota TfmManLn8_NFE::notaAtual() const { return AcompanhamentoComercial::notaDaLinha(*FatPed); }

void TfmManLn8_NFE::reabreNota(const AcompanhamentoNFe::Nota &nota)
{
    FatPe2->close();
    AcompanhamentoComercial::abreNota(*FatPed, nota, contexto());
    FatPe2->open();
    mostraEstado();
}

QString TfmManLn8_NFE::mensagemImpressaoServico() const
{
    const QVariant id = FatPed->isActive() && !FatPed->isEmpty() ? FatPed->value(QStringLiteral("ID_FATPED")) : QVariant();
    return EnvioServicoNFe::mensagemImpressao(QStringLiteral("FATPED_IMPRIME"),
                                              id.isNull() ? QString() : QString::number(id.toLongLong()));
}

void TfmManLn8_NFE::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!FormKeyDown(e))
        TfmAcompanhaNFe::keyPressEvent(e);
}
