/*
 * Lists the returns that are concluded or being invoiced and opens the entry note of the chosen
 * one. The item query follows the list query through the six key columns, and a change of row
 * refreshes the status labels. Issuing reads the return afresh, and its possession decides whether
 * it is taken, continued, taken over or refused; only then is TfmManDn1 created. When that window
 * reports fechado, the list is reread on its current row. While a TfmManDn1 is open, this list
 * refuses to close.
 */
#include "returns/TfmManDno.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "frame/JanelaPrincipal.h"
#include "notebase/TextosVariante.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManDn1.h"

namespace {
// The last text of each row is read through pergunta, yet here it is the refusal that closeEvent
// raises while a header window is open.
const TextosVariante kDnoVariantes[] = {
    {VarianteNota::Papel, "fmManDno", "Emissão da nota fiscal de entrada",
     "Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario."},
    {VarianteNota::NFe, "fmManDno_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada",
     "Existe emissão de nota em andamento. Verificar."},
};
// The order must match the value list that relePosicionando hands to locate. The same string links
// FatDv2 to its master row.
const QString kDnoChave = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV");
} // namespace

// The extra condition belongs to the Where clause, so it is inserted in front of the last " Order
// by". That text must stay in the declared origin with the same leading space and capitals,
// because the search is case-sensitive.
QString TfmManDno::sqlLista(bool soPapel)
{
    QString sql = lista().selecao();
    // The paper list leaves out the returns of the companies that issue NF-e.
    if (soPapel)
        sql.insert(sql.lastIndexOf(QStringLiteral(" Order by")),
                   QStringLiteral(" and not exists (select 1 from GerEmp EmpNfe where"
                                  " EmpNfe.CodEmp = FatDev.CodEmp and EmpNfe.FlgNfe = 'Sim')"));
    return sql;
}

// Both declarations are built on the first call and live until the program ends, so callers may
// keep the reference. The NF-e one starts as a copy of the paper one and differs in titles alone;
// a change of columns, key or origin is made once, in the first.
const ListaDeclarada &TfmManDno::lista(VarianteNota variante)
{
    static const ListaDeclarada l = [] {
        ListaDeclarada d;
        d.colunas = {{"NUMNFS", "No. Nota Fiscal  ", 10, "FatDev.NumNfs", {}},
                     {"NUMRES", "Pedido", 8, "FatDev.NumRes", {}},
                     {"NFSCLI", "No. Nota Fiscal Cliente", 10, "FatDev.NfsCli", {}},
                     {"DTEDEV", "Emissão", 10, "FatDev.DteDev", {}},
                     {"HREDEV", "Hora", 8, "FatDev.HreDev", {}},
                     {"CODCLI", "Cliente", 7, "FatDev.CodCli", {}},
                     {"CODVEN", "Vendedor", 7, "FatDev.CodVen", {}},
                     {"SITDEV", "Situação", 10, "FatDev.SitDev", {}},
                     {"TOTDEV", "        Total Devolvido", 14, "FatDev.TotDev", "###,###,##0.00"}};
        d.chave = QStringList{"FatDev.CodEmp", "FatDev.DteRes", "FatDev.NumRes", "FatDev.SeqLib", "FatDev.SeqFat",
                              "FatDev.SeqDev"};
        d.outras = QStringList{"FinCli.NomCli", "GerUsu.LogUsu"};
        // The six key columns close the ordering so that returns with the same NumNfs keep a fixed
        // sequence. Without them, a list read in pages could repeat or skip such rows.
        d.origem = QStringLiteral(" From FatDev LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)"
                                  " LEFT JOIN GerUsu ON (FatDev.CodUsu = GerUsu.CodUsu)"
                                  " Where (FatDev.SitDev = 'Concluido' or FatDev.SitDev = 'Faturando')"
                                  " Order by FatDev.NumNfs, FatDev.CodEmp, FatDev.DteRes, FatDev.NumRes, FatDev.SeqLib,"
                                  " FatDev.SeqFat, FatDev.SeqDev");
        return d;
    }();
    static const ListaDeclarada nfe = [] {
        ListaDeclarada d = l;
        const QHash<QString, QString> titulos{{"NUMNFS", "No. Nota Fiscal"},
                                              {"NFSCLI", "No. nota fiscal cliente"},
                                              {"TOTDEV", "Total devolvido"}};
        // The current title is the default of the lookup: TOTDEV becomes "Total devolvido", while
        // CODCLI, absent from the hash, stays "Cliente".
        for (ColunaDeclarada &c : d.colunas)
            c.titulo = titulos.value(c.campo, c.titulo);
        return d;
    }();
    return variante == VarianteNota::NFe ? nfe : l;
}

TfmManDno::TfmManDno(VarianteNota variante, QWidget *parent) : TfmListaFiltrada(parent), m_variante(variante)
{
    const TextosVariante &t = textosDe(kDnoVariantes, variante);
    setObjectName(QLatin1String(t.nome));
    setWindowTitle(QString::fromUtf8(t.titulo));
    // The window deletes itself once closed, so a pointer kept elsewhere must not outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    FatDev = new Query(this, QStringLiteral("FatDev"));
    FatDev->setSql(sqlLista(variante == VarianteNota::Papel));
    FatDev->setKeyFields(kDnoChave);
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    // Items whose UltQtd is zero or null fail the condition, so the lower grid shows just what is
    // being returned and not the whole invoice.
    FatDv2->setSql(QStringLiteral("Select FatDv2.CodEmp, FatDv2.DteRes, FatDv2.NumRes, FatDv2.SeqLib, FatDv2.SeqFat,"
                                  " FatDv2.SeqDev, FatDv2.SeqDv2, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',"
                                  "FatDv2.CodPro,'-',FatDv2.DesDv2) as DscPro, FatDv2.UltQtd From FatDv2 Where ")
                   + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"))
                   + QStringLiteral(" and FatDv2.UltQtd > 0 Order by FatDv2.SeqDv2"));
    FatDv2->setKeyFields(kDnoChave + QStringLiteral(";SEQDV2"));
    FatDv2->setMaster(FatDev, kDnoChave);
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));

    QVBoxLayout *l = colunaDaLista();
    auto *linha = new QHBoxLayout;
    const bool nfe = variante == VarianteNota::NFe;
    linha->addWidget(new QLabel(nfe ? QStringLiteral(" No. nota fiscal:") : QStringLiteral(" No. Nota Fiscal :"), this));
    EdPsqNumNfs = campoTexto(this, "EdPsqNumNfs");
    EdPsqNumNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdPsqNumNfs));
    linha->addWidget(EdPsqNumNfs);
    linha->addStretch();
    l->addLayout(linha);
    linhaDeAcoes(l, {{&bIncluir, nfe ? QStringLiteral("F4 - Emitir nota fiscal") : QStringLiteral("F4-Emitir Nota Fiscal"),
                      "bIncluir"},
                     {&SpeedButton1,
                      nfe ? QStringLiteral("&Atualizar informações") : QStringLiteral("&Atualizar Informações"),
                      "SpeedButton1"}});

    grDev = gradeDaLista(l, "grDev", DsDev, lista(variante), FatDev);
    auto *status = new QHBoxLayout;
    pnLogUsu = rotuloStatus(status, "pnLogUsu");
    pnNomCli = rotuloStatus(status, "pnNomCli");
    status->setStretch(1, 1);
    l->addLayout(status);
    grDv2 = gradeDeItens(l, "grDv2", DsDv2);
    grDv2->setColumnsInCharacters(
        {{QStringLiteral("DSCPRO"), QStringLiteral("Item"), 50},
         {QStringLiteral("ULTQTD"),
          nfe ? QStringLiteral("Quantidade devolvida") : QStringLiteral("          Quantidade Devolvida"), 14}});
    FatDv2->field(QStringLiteral("ULTQTD")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));

    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManDno::bIncluirClick);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TfmManDno::SpeedButton1Click);
    // Searches at each keystroke: typing 12 moves to a row whose number begins with 12. Clearing
    // the box leaves the current row where it is.
    connectGuarded(EdPsqNumNfs, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.trimmed().isEmpty() && FatDev->isActive())
            FatDev->locate(QStringLiteral("NUMNFS"), t.trimmed(), Query::PartialKey);
    });
    acompanhaLinha(DsDev, [this] { DsDevDataChange(); });
    FormCreate();
}

TfmManDno::~TfmManDno() = default;

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored; the focus then stays where the person left it.
void TfmManDno::showEvent(QShowEvent *e)
{
    TfmListaFiltrada::showEvent(e);
    if (!e->spontaneous())
        EdPsqNumNfs->setFocus();
}

// Without a current row the result is a default key; callers recognise it by a codEmp that is not
// above zero.
ChaveNota TfmManDno::chaveAtual() const
{
    if (!FatDev->isActive() || FatDev->isEmpty())
        return {};
    return RegistroDevolucao::chaveDe([this](const QString &c) { return FatDev->value(c); });
}

// Both labels are emptied when there is no row, so the user and customer of an earlier row don't
// linger.
void TfmManDno::DsDevDataChange()
{
    const bool linha = FatDev->isActive() && !FatDev->isEmpty();
    // The NF-e list says what each line is.
    const bool nfe = m_variante == VarianteNota::NFe;
    pnLogUsu->setText(linha ? (nfe ? QStringLiteral(" Usuário responsavel: ") : QStringLiteral(" "))
                                  + FatDev->value(QStringLiteral("LOGUSU")).toString().trimmed()
                            : QString());
    pnNomCli->setText(linha ? (nfe ? QStringLiteral(" Cliente: ") : QStringLiteral(" "))
                                  + FatDev->value(QStringLiteral("NOMCLI")).toString().trimmed()
                            : QString());
}

// Rereads the list and goes back to the given return. A default key skips the search, and a return
// that has left the list's states is simply not found. The labels are refreshed explicitly, so
// they are right even if the row did not move.
void TfmManDno::relePosicionando(const ChaveNota &k)
{
    FatDev->refresh();
    if (k.codEmp > 0)
        FatDev->locate(kDnoChave, QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat, k.seqDev});
    DsDevDataChange();
}

// The key is taken before the refresh, while the row the person was on is still current.
void TfmManDno::SpeedButton1Click() { relePosicionando(chaveAtual()); }

// Runs in a fixed order: bring forward a header already open, read the return again, settle who
// holds it, reread the list, open the header. Each refusal leaves before TfmManDn1 is created, so
// a header opens only on a return this desk holds.
void TfmManDno::bIncluirClick()
{
    if (TfmManDn1 *aberto = TfmManDn1::aberta()) {
        // Inside an MDI area the header sits in a QMdiSubWindow, and that frame is what has to be
        // restored and raised; otherwise the header is its own window.
        QWidget *janela = qobject_cast<QMdiSubWindow *>(aberto->parentWidget()) ? aberto->parentWidget() : aberto;
        janela->showNormal();
        janela->raise();
        janela->activateWindow();
        return;
    }
    const ChaveNota k = chaveAtual();
    if (k.codEmp <= 0)
        return;
    // The return as it stands now: another desk may have taken or issued it since the list was read.
    const EntradaDevolucao::Lida l = EntradaDevolucao::le(k);
    // The return no longer exists, so the list is reread without looking for its row.
    if (!l.existe) {
        relePosicionando({});
        return;
    }
    const int codUsu = contexto().codUsu;
    switch (EntradaDevolucao::posse(l)) {
    case EntradaDevolucao::Posse::Recusada: {
        // Moved out of the list's states since it was read: the paper list says why when the
        // return went back to its items; any other state (and the NF-e list) just leaves the row.
        const SituacaoDevolucao s = EstadosDevolucao::deTexto(l.sitDev);
        const TransicaoDevolucao t = EstadosDevolucao::decide(AcaoDevolucao::EmitirEntrada, s);
        // Reread before ErroNoCampo, which leaves the method by an exception; placed after it, the
        // refresh would be skipped and the outdated row would stay.
        relePosicionando(k);
        const bool voltouAosItens = s == SituacaoDevolucao::NaoConcluido || s == SituacaoDevolucao::ProcessoAlteracao;
        if (m_variante == VarianteNota::Papel && voltouAosItens && !t.recusa.isEmpty())
            ErroNoCampo(t.recusa);
        return;
    }
    case EntradaDevolucao::Posse::Livre:
        // Another desk can still get in between the read above and this write. On failure the list
        // is reread to show the new state, and the exception goes on so that the person is told.
        try {
            EntradaDevolucao::toma(l, codUsu);
        } catch (...) {
            relePosicionando(k);
            grDev->setFocus();
            throw;
        }
        break;
    // This desk already holds the return, so nothing is written and the header opens again.
    case EntradaDevolucao::Posse::Minha:
        break;
    case EntradaDevolucao::Posse::Alheia: {
        // A desk that died left it: only with the right of changing, and after a question.
        const QString direitos = contexto().direitos;
        // The right sits in the second position of the string: "NS" passes, while "SN" and a lone
        // "S" are refused.
        if (direitos.size() < 2 || direitos.at(1) != QLatin1Char('S'))
            ErroNoCampo(EntradaDevolucao::semDireitoRetomada());
        // Only the answer 1 takes the return over; any other leaves it with its present holder.
        if (MostraMensagem(EntradaDevolucao::perguntaRetomada(l), QStringLiteral("O")) != 1)
            return;
        try {
            EntradaDevolucao::retoma(l, codUsu, true);
        } catch (...) {
            relePosicionando(k);
            throw;
        }
        break;
    }
    }
    // Taking the return changed its row, so the list is brought up to date before the header
    // covers it.
    relePosicionando(k);
    auto *cab = new TfmManDn1(k, m_variante);
    cab->defineContexto(contexto());
    m_cabecalho = cab;
    // Cleared by hand because the QPointer would empty itself only on destruction, later than this
    // signal. The key is read now and not captured, so a row chosen while the header was open
    // stays current.
    connectGuarded(cab, &TfmManDn1::fechado, this, [this] {
        m_cabecalho = nullptr;
        relePosicionando(chaveAtual());
    });
    MostraFormulario(cab);
}

void TfmManDno::keyPressEvent(QKeyEvent *e)
{
    // The key calls the method directly, outside connectGuarded, so it needs its own guard against
    // exceptions leaving the event handler.
    if (e->key() == Qt::Key_F4) {
        Application::guard([this] { bIncluirClick(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Goes through closeEvent, which may still refuse.
        close();
        return;
    }
    if (FormKeyDown(e))
        return;
    TfmListaFiltrada::keyPressEvent(e);
}

void TfmManDno::closeEvent(QCloseEvent *e)
{
    if (TfmManDn1::aberta()) {
        // The event is refused first, then the reason is raised inside a guard, so the exception
        // cannot pass through Qt's event delivery.
        e->ignore();
        const QString msg = QString::fromUtf8(textosDe(kDnoVariantes, m_variante).pergunta);
        Application::guard([&msg] { ErroNoCampo(msg); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}
