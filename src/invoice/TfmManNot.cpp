#include "invoice/TfmManNot.h"

#include "invoice/PassosNota.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Mensagens.h"
#include "app/ThGrid.h"
#include "invoice/TfmManLno.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

QPointer<TfmManNot> fmManNot;

namespace {
const char *const kNotChave =
    " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat";

const struct { const char *coluna; const char *rotulo; } kNotTotais[] = {
    {"BASICM", "Base de Calculo do ICMS"}, {"TOTICM", "Valor do ICMS"},
    {"BASSUB", "Base de Cálculo do ICMS Substituição"}, {"TOTSUB", "Valor do ICMS Substituição"},
    {"TOTFAT", "Valor Total dos Produtos"}, {"TOTFRT", "Valor do Frete"}, {"TOTSEG", "Valor do Seguro"},
    {"TOTDES", "Outras Despesas Acessórias"}, {"TOTIPI", "Valor Total do IPI"}, {"TOTGER", "Valor Total da Nota"}};
} // namespace

TfmManNot::TfmManNot(QWidget *parent, VarianteNota variante, const ChaveLiberacao &chave, int seqFat)
    : TfmPadrao(parent), m_variante(variante), m_chave(chave)
{
    setObjectName(variante == VarianteNota::Papel ? QStringLiteral("fmManNot") : QStringLiteral("fmManNot_NFE"));
    setWindowTitle(QStringLiteral("Emissão de Notas Fiscais"));
    setAttribute(Qt::WA_DeleteOnClose);

    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setSql(QStringLiteral("Select * From FatPed") + kNotChave);
    FatPed->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT"));
    FatPed->setCachedUpdates(true);
    FatPed->setUpdateTable(QStringLiteral("FatPed"));
    FatPed->setParam(QStringLiteral("CodEmp"), chave.codEmp);
    FatPed->setParam(QStringLiteral("DteRes"), chave.dteRes);
    FatPed->setParam(QStringLiteral("NumRes"), chave.numRes);
    FatPed->setParam(QStringLiteral("SeqLib"), chave.seqLib);
    FatPed->setParam(QStringLiteral("SeqFat"), seqFat);
    DsFat = new DataSource(this, FatPed, QStringLiteral("DsFat"));

    FatPe2 = new Query(this, QStringLiteral("FatPe2"));
    FatPe2->setSql(QStringLiteral("Select * From FatPe2") + kNotChave + QStringLiteral(" Order by FatPe2.NroPe2"));
    FatPe2->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQPE2"));
    FatPe2->setCachedUpdates(true);
    FatPe2->setUpdateTable(QStringLiteral("FatPe2"));
    FatPe2->setMaster(FatPed, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    DsPe2 = new DataSource(this, FatPe2, QStringLiteral("DsPe2"));

    auto *lay = new QVBoxLayout(this);
    pnNumRes = new QLabel(this);
    pnNumRes->setObjectName(QStringLiteral("pnNumRes"));
    lay->addWidget(pnNumRes);
    grPe2 = new ThGrid(this);
    grPe2->setObjectName(QStringLiteral("grPe2"));
    grPe2->setDataSource(DsPe2);
    grPe2->setColumns({{QStringLiteral("CODGRU"), QStringLiteral("Nosso Código")}, {QStringLiteral("CODSUB"), {}},
                       {QStringLiteral("CODPRO"), {}}, {QStringLiteral("CODCFO"), QStringLiteral("CFOP")},
                       {QStringLiteral("CLSIPI"), QStringLiteral("Cl. Fisc.")}, {QStringLiteral("CODST1"), QStringLiteral("ST1")},
                       {QStringLiteral("CODST2"), QStringLiteral("ST2")}, {QStringLiteral("QTPPE2"), QStringLiteral("Quantidade")},
                       {QStringLiteral("VLUPE2"), QStringLiteral("Valor Unit")}, {QStringLiteral("IPIPE2"), QStringLiteral("IPI")},
                       {QStringLiteral("ICMPE2"), QStringLiteral("ICMS")}, {QStringLiteral("TOTPE2"), QStringLiteral("Total Item")}});
    lay->addWidget(grPe2, 1);
    pnNroPe2 = new QLabel(this);
    pnNroPe2->setObjectName(QStringLiteral("pnNroPe2"));
    lay->addWidget(pnNroPe2);
    auto *grade = new QGridLayout;
    int i = 0;
    for (const auto &t : kNotTotais) {
        auto *valor = new QLabel(this);
        valor->setObjectName(QStringLiteral("pn") + QString::fromLatin1(t.coluna));
        grade->addWidget(new QLabel(QString::fromUtf8(t.rotulo), this), (i / 5) * 2, i % 5);
        grade->addWidget(valor, (i / 5) * 2 + 1, i % 5);
        totais.insert(QString::fromLatin1(t.coluna), valor);
        ++i;
    }
    lay->addLayout(grade);
    auto *dicas = new QLabel(QStringLiteral("F12-Cont Esc-Sair"), this);
    lay->addWidget(dicas);

    FatPed->afterScroll = [this](Query &) { DsPe2DataChange(); };
    FatPe2->afterScroll = [this](Query &) { DsPe2DataChange(); };
    FormCreate();
    fmManNot = this;
}

TfmManNot::~TfmManNot()
{
    if (fmManNot == this)
        fmManNot = nullptr;
}

void TfmManNot::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    if (m_ativado)
        return;
    m_ativado = true;
    Application::guard([this] {
        if (!FatPed->isActive())
            FatPed->open();
        if (!FatPe2->isActive())
            FatPe2->open();
        pnNumRes->setText(QString::number(FatPed->value(QStringLiteral("NUMRES")).toInt()));
        const QString sit = FatPed->value(QStringLiteral("SITFAT")).toString().trimmed();
        if (FatPed->isEmpty() || sit != QLatin1String("Nao Concluido"))
            NotaFechada = QStringLiteral("S");
        DsPe2DataChange();
        grPe2->setFocus();
        if (NotaFechada == QLatin1String("S"))
            QTimer::singleShot(0, this, [this] { Application::guard([this] { FormActivate(); }); });
    });
}

void TfmManNot::FormActivate()
{
    const QString sit = FatPed->isEmpty() ? QString() : FatPed->value(QStringLiteral("SITFAT")).toString().trimmed();
    if (sit == QLatin1String("Faturado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal já Emitida."), QStringLiteral("E"));
    else if (sit == QLatin1String("Cancelado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal Cancelada."), QStringLiteral("E"));
    EmissaoConcluida = QStringLiteral("S");
    close();
}

void TfmManNot::DsPe2DataChange()
{
    if (!FatPed->isActive() || FatPed->isEmpty())
        return;
    for (auto it = totais.begin(); it != totais.end(); ++it)
        it.value()->setText(formatNumber(FatPed->field(it.key()).asDecimal(), QStringLiteral("###,###,##0.00")));
    const int qti = FatPed->value(QStringLiteral("QTIFAT")).toInt();
    if (!FatPe2->isActive() || FatPe2->isEmpty()) {
        pnNroPe2->setText(QStringLiteral("0000/") + QString::number(qti).rightJustified(4, QLatin1Char('0')));
        return;
    }
    const int nro = FatPe2->value(QStringLiteral("NROPE2")).toInt();
    const bool novo = FatPe2->state() == Query::Insert;
    pnNroPe2->setText(QString::number(nro).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/')
                      + QString::number(novo ? qti + 1 : qti).rightJustified(4, QLatin1Char('0')));
}

void TfmManNot::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // F12 from the item grid, with items on the note: the next steps of the wizard; the editor
    // closes once the note was issued there.
    if (e->key() == Qt::Key_F12) {
        if (focusWidget() == grPe2 && FatPed->isActive() && !FatPed->isEmpty()
            && FatPed->field(QStringLiteral("TOTFAT")).asDecimal() > Decimal(0)) {
            ChaveFaturamento chave;
            chave.codEmp = FatPed->value(QStringLiteral("CODEMP")).toInt();
            chave.dteRes = FatPed->value(QStringLiteral("DTERES")).toDate();
            chave.numRes = FatPed->value(QStringLiteral("NUMRES")).toInt();
            chave.seqLib = FatPed->value(QStringLiteral("SEQLIB")).toInt();
            chave.seqFat = FatPed->value(QStringLiteral("SEQFAT")).toInt();
            bool emitida = false;
            Application::guard([&] { emitida = PassosNota::Executa(*this); });
            if (emitida) {
                EmissaoConcluida = QStringLiteral("S");
                close();
            }
        }
        return;
    }
    if (!FormularioBase::FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}

void TfmManNot::closeEvent(QCloseEvent *e)
{
    bool fecha = true;
    Application::guard([&] {
        ChaveLiberacao localiza = m_chave;
        if (EmissaoConcluida != QLatin1String("S")) {
            if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"), QStringLiteral("O")) != 1) {
                fecha = false;
                return;
            }
            if (FatPed->isActive() && !FatPed->isEmpty() && FatPed->value(QStringLiteral("NUMRES")).toInt() > 0
                && FatPed->value(QStringLiteral("SITFAT")).toString().trimmed() == QLatin1String("Nao Concluido")) {
                try {
                    FatPed->deleteRecord();
                    FatPed->applyUpdates();
                } catch (...) {
                    // The header stays: the editor stays open without a message.
                    FatPed->cancelUpdates();
                    fecha = false;
                    return;
                }
            }
        }
        if (fmManLno)
            fmManLno->Reabre(localiza);
    });
    if (!fecha) {
        e->ignore();
        return;
    }
    if (fmManNot == this)
        fmManNot = nullptr;
    e->accept();
}
