/*
 * Shows the releases of one order in the upper grid and the items of the current release in the
 * lower one. PedLib is the master and PedLb2 its detail. The caller fills PedLib, through
 * AbreLiberacoes or with its own parameters, and showEvent opens PedLb2 when that has not been
 * done yet. Escolhe copies the key of the current release into the public fields and closes the
 * popup.
 */
#include "lookup/TfmPsqLib.h"

#include <QHeaderView>
#include <QLabel>

#include "controls/ThGrid.h"
#include "lookup/GradeRotulada.h"
#include "lookup/PopupsPedidoSql.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

TfmPsqLib::TfmPsqLib(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Liberações Realizadas para o Pedido"),
                  QStringLiteral("Enter - Confirmar Liberação"), QStringLiteral("Esc-Sair"), 760, 460, parent)
{
    setObjectName(QStringLiteral("fmPsqLib"));
    PedLib = new Query(this, QStringLiteral("PedLib"));
    PedLib->setSql(PopupsPedidoSql::LiberacoesFaturadas());
    for (const char *c : {"TOTLIB", "TOTIPI", "TOTICM", "TOTGER"})
        PedLib->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    PedLib->field(QStringLiteral("DTELIB")).setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DsLib = new DataSource(this, PedLib, QStringLiteral("DsLib"));

    // The subgroup is named with its table: EstPro has a column of the same name.
    PedLb2 = new Query(this, QStringLiteral("PedLb2"));
    PedLb2->setSql(PopupsPedidoSql::ItensDaLiberacao());
    for (const char *c : {"ULTQTS", "QTDLB2"})
        PedLb2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    // These four fields tie the items to the current row of PedLib, so the detail has nothing to
    // follow until PedLib is open.
    PedLb2->setMaster(PedLib, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib"));
    DsLb2 = new DataSource(this, PedLb2, QStringLiteral("DsLb2"));

    const QRect area = areaUtil();
    // The 24 pixels kept back hold the label between the grids: 2 above it, 20 for its height and
    // 2 below. An area 400 high gives two grids of 188, the second starting at 212 and ending at
    // 400.
    const int metade = (area.height() - 24) / 2;
    grLib = new ThGrid(this);
    grLib->setObjectName(QStringLiteral("grLib"));
    grLib->setDataSource(DsLib);
    MontaGradeRotulada(this, grLib, QRect(area.left(), area.top(), area.width(), metade),
                     {{"SEQLIB", 18, "Sequencia Liberação"},
                      {"DTELIB", 10, "Emissão"},
                      {"HRELIB", 8, "Hora"},
                      {"TOTLIB", 15, "Total Itens"},
                      {"TOTIPI", 12, "Total IPI"},
                      {"TOTICM", 12, "Total ICMS"},
                      {"TOTGER", 15, "Total da Nota"}});

    lbItens = new QLabel(QStringLiteral("Itens Emitidos para a Liberação"), this);
    lbItens->setObjectName(QStringLiteral("lbItens"));
    QFont f = lbItens->font();
    f.setBold(true);
    lbItens->setFont(f);
    lbItens->setStyleSheet(QStringLiteral("color: white"));
    lbItens->setGeometry(area.left(), area.top() + metade + 2, area.width(), 20);

    grLb2 = new ThGrid(this);
    grLb2->setObjectName(QStringLiteral("grLb2"));
    grLb2->setDataSource(DsLb2);
    MontaGradeRotulada(this, grLb2, QRect(area.left(), area.top() + metade + 24, area.width(), metade),
                     {{"CODITE", 19, "Nosso Codigo"},
                      {"DSCPRO", 42, "Descrição do Item"},
                      {"ULTQTS", 15, "Qtd. Faturada"},
                      {"QTDLB2", 15, "Qtd. Devolvida"}});
    escolhaPelaGrade(grLib);
    escolhaPelaGrade(grLb2);
    FormCreate();
}

void TfmPsqLib::AbreLiberacoes(int codEmp, const QDateTime &dteRes, int numRes)
{
    PedLib->close();
    PedLib->setParam(QStringLiteral("CodEmp"), codEmp);
    PedLib->setParam(QStringLiteral("DteRes"), dteRes);
    PedLib->setParam(QStringLiteral("NumRes"), numRes);
    PedLib->open();
    // The detail is reopened after its master, so that it reads the key of the new order's release
    // and not that of the order shown before.
    PedLb2->close();
    PedLb2->open();
}

void TfmPsqLib::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    // Covers a caller that opened PedLib directly instead of through AbreLiberacoes.
    if (PedLib->isActive() && !PedLb2->isActive())
        Application::guard([this] { PedLb2->open(); }); // an error shows; the list stays empty
    grLib->setFocus();
}

void TfmPsqLib::Escolhe()
{
    // The key comes from PedLib even when the choice was made on the items grid. With no release
    // the popup still accepts and SeqLib is left as it was, 0 on a new form, which is why the
    // caller tests for a value greater than 0.
    if (PedLib->isActive() && !PedLib->isEmpty()) {
        CodEmp = PedLib->field(QStringLiteral("CODEMP")).asInt();
        DteRes = PedLib->field(QStringLiteral("DTERES")).asDateTime();
        NumRes = PedLib->field(QStringLiteral("NUMRES")).asInt();
        SeqLib = PedLib->field(QStringLiteral("SEQLIB")).asInt();
    }
    accept();
}
