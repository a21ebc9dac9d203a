/*
 * Implements the instalment and bank-slip steps of the commercial wizard on top of a shared
 * due-date form, which receives the table, the columns and the sums to work with. The instalment
 * step adds what differs by variant, looked up once in a small table: payment marks, the order's
 * remark and the question about bank slips. On each showing it reloads the remarks, and it holds
 * the user back while a client's remark that must be read has not been opened. Refusing the bank
 * slips is recorded in the chain, where later steps can see it.
 */
#include "invoice/VencimentosComerciais.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "controls/Mensagens.h"
#include "invoice/TiposComerciais.h"
#include "lookup/TfmObsCli.h"
#include "notebase/VencimentosNota.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

/// What the instalments do differently per variant.
struct TfmManNt3::Diferencas
{
    // Key by which nt3Diferencas finds the row.
    VarianteNota variante;
    bool obsPedido;              ///< the order's remark is shown and opened too
    bool marcasPagamento;        ///< F4 and F5 mark the payment
    const char *perguntaBoletos; ///< asked before the bank slips (none: they always follow)
};

namespace {
const TextosVariante kNt3Variantes[] = {
    {VarianteNota::Papel, "fmManNt3", "Notas fiscais (Comercial)  - Emissão", "Imprime documento fiscal ?"},
    {VarianteNota::NFe, "fmManNt3_NFE", "Notas fiscais (Comercial)  - Emissão", "Confirmar Documento Fiscal ?"},
};
const TextosVariante kNt4Variantes[] = {
    {VarianteNota::Papel, "fmManNt4", "Notas fiscais (Comercial)  - Emissão", "Imprime Documento Fiscal ?"},
    {VarianteNota::NFe, "fmManNt4_NFE", "Notas fiscais (Comercial)  - Emissão", "Confirmar Documento Fiscal ?"},
};
// On paper the null question makes querBoletos answer yes without asking.
const TfmManNt3::Diferencas kNt3Diferencas[] = {
    {VarianteNota::Papel, false, false, nullptr},
    {VarianteNota::NFe, true, true, "Existe uma diferença de %1. Deseja gerar boletos?"},
};

// The result refers to a static table, so the form can keep its address. A variant added without a
// row here stops the form's construction with an exception.
const TfmManNt3::Diferencas &nt3Diferencas(VarianteNota v)
{
    for (const TfmManNt3::Diferencas &d : kNt3Diferencas)
        if (d.variante == v)
            return d;
    throw std::logic_error("instalments without their variant");
}

// The invoicing's instalments and bank slips, and the sums FatPed keeps for them.
const ColunasVencimento kColunasParcelas{
    QStringLiteral("FatPe3"), QStringLiteral("SEQPE3"), QStringLiteral("NROPE3"), QStringLiteral("PRAPE3"),
    QStringLiteral("DTVPE3"), QStringLiteral("VLPPE3"), QStringLiteral("DTEFAT"), QStringLiteral("TOTGER"),
    QStringLiteral("LANNOT"), QStringLiteral("SLDNOT"), QStringLiteral("QTPNOT"), QStringLiteral("TOTGER"),
    QStringLiteral("LANNOT"), QStringLiteral("TOTDUP"), QStringLiteral("LANDUP"), QStringLiteral("Vencimentos"),
    QStringLiteral("Total da nota fiscal:"), PassoNota::Vencimentos, true};
// Same field order as kColunasParcelas, but the lines live in FatPe4 and the step's own sums are
// TOTDUP, LANDUP, SLDDUP and QTPDUP instead of the note's.
const ColunasVencimento kColunasBoletos{
    QStringLiteral("FatPe4"), QStringLiteral("SEQPE4"), QStringLiteral("NROPE4"), QStringLiteral("PRAPE4"),
    QStringLiteral("DTVPE4"), QStringLiteral("VLPPE4"), QStringLiteral("DTEFAT"), QStringLiteral("TOTDUP"),
    QStringLiteral("LANDUP"), QStringLiteral("SLDDUP"), QStringLiteral("QTPDUP"), QStringLiteral("TOTGER"),
    QStringLiteral("LANNOT"), QStringLiteral("TOTDUP"), QStringLiteral("LANDUP"), QStringLiteral("Boletos"),
    QStringLiteral("Total boletos:"), PassoNota::Boletos, false};

const QString TMV_LER_CLIENTE = QStringLiteral("F8 - LER OBSERVAÇÔES SOBRE O CLIENTE");
const QString TMV_LER_PEDIDO = QStringLiteral("F8 - LER OBSERVAÇÔES DO PEDIDO");
}

TfmManNt3::TfmManNt3(const ChaveNota &chave, QWidget *parent)
    : TfmManNt3(CadeiaNota(tipoComercial(VarianteNota::Papel), chave), parent)
{
}

// The notice is created hidden, and showEvent decides on its text and colour. It is placed at
// index 1 of the base form's layout, provided that is a vertical box.
TfmManNt3::TfmManNt3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmManVencimentos(cadeia, kColunasParcelas,
                        kNt3Variantes, parent)
    , m_dif(&nt3Diferencas(cadeia.variante()))
{
    pnObsCli = new QLabel(TMV_LER_CLIENTE, this);
    pnObsCli->setObjectName(QStringLiteral("pnObsCli"));
    pnObsCli->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold"));
    pnObsCli->setAlignment(Qt::AlignCenter);
    pnObsCli->hide();
    if (auto *lay = qobject_cast<QVBoxLayout *>(layout()))
        lay->insertWidget(1, pnObsCli);
}

void TfmManNt3::showEvent(QShowEvent *e)
{
    // Every showing starts unread, so coming back to the step requires opening the client's remark
    // again.
    ObsLida = 0;
    Application::guard([this] {
        // The billing parameter, the client's remark and the order's in one read (the order of
        // the note's own company).
        QSqlQuery q = Database::exec(QStringLiteral("select (select first 1 LEROBS from FatPar), c.OBSCLI, f.CODCLI,"
                                                    " (select r.OBSRES from PedRes r where r.CODEMP = f.CODEMP"
                                                    " and r.DTERES = f.DTERES and r.NUMRES = f.NUMRES) from FatPed f"
                                                    " left join FinCli c on c.CODCLI = f.CODCLI"
                                                    " where f.CODEMP = :CODEMP and f.DTERES = :DTERES and f.NUMRES = :NUMRES"
                                                    " and f.SEQLIB = :SEQLIB and f.SEQFAT = :SEQFAT"),
                                     parametrosChave());
        // Emptied before the row is examined: if the note is not found, no text of an earlier
        // showing remains and the notice is hidden.
        LerObs.clear();
        ObsCliente.clear();
        ObsPedido.clear();
        if (q.next()) {
            LerObs = Database::cleaned(q.value(0)).toString().trimmed();
            const QVariant obs = q.value(1);
            // The remark may arrive as raw bytes, which are decoded as UTF-8; other types are
            // converted directly.
            ObsCliente = obs.typeId() == QMetaType::QByteArray ? QString::fromUtf8(obs.toByteArray()) : obs.toString();
            m_codCli = q.value(2).toInt();
            // On paper ObsPedido stays empty, so the order's notice below cannot appear there.
            if (m_dif->obsPedido)
                ObsPedido = Database::cleaned(q.value(3)).toString();
        }
        // The client's remark takes precedence: when both exist, the notice names the client's.
        const bool ler = LerObs == QLatin1String("Sim");
        if (ler && !ObsCliente.trimmed().isEmpty()) {
            pnObsCli->setText(TMV_LER_CLIENTE);
            pnObsCli->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold"));
            pnObsCli->show();
        } else if (ler && !ObsPedido.trimmed().isEmpty()) {
            pnObsCli->setText(TMV_LER_PEDIDO);
            pnObsCli->setStyleSheet(QStringLiteral("background: #89b7fa; color: black; font-weight: bold"));
            pnObsCli->show();
        } else {
            pnObsCli->hide();
        }
    });
    TfmManVencimentos::showEvent(e);
}

// Answers true on both paths, even with nothing to show.
bool TfmManNt3::teclaF8()
{
    if (LerObs != QLatin1String("Sim") || (ObsCliente.trimmed().isEmpty() && ObsPedido.trimmed().isEmpty()))
        return true;
    ObsLida = 1;
    TfmObsCli d(this);
    // Closed first, so that the reopened query runs with this note's order number and client.
    d.FinCli->close();
    d.FinCli->setParam(QStringLiteral("NUMRES"), m_chave.numRes);
    d.FinCli->setParam(QStringLiteral("CodCli"), m_codCli);
    d.FinCli->open();
    d.Executa();
    return true;
}

// On paper F4 and F5 go to the base form like any other key.
bool TfmManNt3::teclaDoPasso(QKeyEvent *e)
{
    if (m_dif->marcasPagamento && (e->key() == Qt::Key_F4 || e->key() == Qt::Key_F5)) {
        if (e->key() == Qt::Key_F4)
            marcaAviso();
        else
            alternaConta();
        return true;
    }
    return TfmManVencimentos::teclaDoPasso(e);
}

void TfmManNt3::largaLinha()
{
    // A line being typed is dropped and the grid takes the keys again.
    if (m_emLinha) {
        // m_saindo is raised just for the duration of saiDaLinha and must be lowered again
        // afterwards.
        m_saindo = true;
        saiDaLinha();
        m_saindo = false;
    }
    grade->setFocus();
}

void TfmManNt3::marcaAviso()
{
    // Already marked: return before largaLinha, so a line being typed is not lost for nothing.
    if (VencimentosNota::avisoMarcado(m_chave))
        return;
    largaLinha();
    VencimentosNota::marcaAviso(m_chave);
}

// A switch has an effect each time, so there is no early return as in marcaAviso.
void TfmManNt3::alternaConta()
{
    largaLinha();
    VencimentosNota::alternaConta(m_chave);
}

bool TfmManNt3::querBoletos()
{
    if (!m_dif->perguntaBoletos)
        return true;
    // totDup is in cents: 12345 becomes 123.45.
    const Decimal diferenca = Decimal::fromUnits(m_totais.totDup, 2);
    if (MostraMensagem(QString::fromUtf8(m_dif->perguntaBoletos).arg(formatNumber(diferenca, QStringLiteral("R$ #,##0.00"))),
                       QStringLiteral("S"))
        == 1)
        return true;
    // Any answer other than 1 counts as a refusal.
    m_cadeia.defineBoletosRecusados(true);
    return false;
}

// Only the client's remark blocks. An unread remark of the order shows its notice but lets the
// wizard go on.
void TfmManNt3::confereContinuar()
{
    if (LerObs == QLatin1String("Sim") && !ObsCliente.trimmed().isEmpty() && ObsLida == 0)
        ErroNoCampo(QStringLiteral("Por favor leia as observações sobre o cliente antes de prosseguir."));
}

TfmManNt4::TfmManNt4(const ChaveNota &chave, QWidget *parent)
    : TfmManNt4(CadeiaNota(tipoComercial(VarianteNota::Papel), chave), parent)
{
}

TfmManNt4::TfmManNt4(const CadeiaNota &cadeia, QWidget *parent)
    : TfmManVencimentos(cadeia, kColunasBoletos,
                        kNt4Variantes, parent)
{
}

