/*
 * Lists the notes of one company and period and writes them to a file for the accounting office,
 * for outgoing or incoming notes according to the direction given at construction. The form holds
 * one work key, m_seqArq: the search stores its result under it, abreLista() reads those rows into
 * FatEnv, and the send hands the same key to EnvioContabil::gera(). A send needs a search that
 * found notes, so the send button starts disabled and is disabled again after a successful send,
 * once the rows are cleared. Closing the window also clears the key's rows.
 */
#include "fiscalfiles/TfmManSda.h"

#include <QApplication>
#include <QCoreApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "lists/FiltroEmpresa.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"

using EnvioContabil::Sentido;

namespace {
const char *const kObrigatorio = "Campo de Preenchimento Obrigatorio não Informado";

/// The differences of the two directions.
struct Variante
{
    // Accented text may stand only in titulo, sucesso and quantidade, which are read with
    // fromUtf8; the other texts go through fromLatin1, where a UTF-8 accent would show as two
    // wrong characters.
    const char *objeto;
    const char *titulo;
    // Shown only until the first search, which replaces it with the extension worked out from the
    // final date.
    const char *extensaoInicial;
    // Widths in characters. The three add up to 43 for Saidas (6 + 22 + 15) and 41 for Entradas (5
    // + 26 + 10), next to 53 for the fixed columns.
    int larguraCfop, larguraNome, larguraTipo;
    const char *tituloTipo, *tituloIpi, *tituloIcms, *tituloNota;
    const char *sucesso, *quantidade;
};

// The result refers to a static object, so callers may keep the reference. Anything other than
// Saidas gets the Entradas texts.
const Variante &variante(Sentido s)
{
    // The values are matched to the fields by position: two texts swapped here still compile and
    // simply appear in the wrong place.
    static const Variante saidas{"fmManSda",
                                 "Envio de arquivos para a contabilidade - Notas emitidas - Saidas",
                                 ".S01",
                                 6,
                                 22,
                                 15,
                                 "Tipo                    ",
                                 "     Total IPI",
                                 "      Total ICMS",
                                 "        Total Nota",
                                 ". Gerado com Sucesso",
                                 "Quantidade de Registros para Transmissão "};
    static const Variante entradas{"fmManEnt",
                                   "Envio de arquivos para a contabilidade - Notas emitidas - Entradas",
                                   ".E01",
                                   5,
                                   26,
                                   10,
                                   "Tipo                  ",
                                   "   Total IPI",
                                   "     Total ICMS",
                                   "      Total Nota",
                                   ". Gerado com sucesso",
                                   "quantidade de registros para transmissão "};
    return s == Sentido::Saidas ? saidas : entradas;
}
} // namespace

TfmManSda::TfmManSda(Sentido sentido, QWidget *parent) : TfmListaFiltrada(parent), m_sentido(sentido)
{
    const Variante &v = variante(sentido);
    setObjectName(QString::fromLatin1(v.objeto));
    setWindowTitle(QString::fromUtf8(v.titulo));
    // The window deletes itself once closed, so it has to be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    FatEnv = new Query(this, QStringLiteral("FatEnv"));
    FatEnv->setTag(99); // opened by the search, on the form's work key
    DsEnv = new DataSource(this, FatEnv, QStringLiteral("DsEnv"));

    QVBoxLayout *coluna = colunaDaLista();
    QGridLayout *g = nullptr;
    QGroupBox *area = areaFiltros(&g);
    area->setTitle(QStringLiteral("Informações para pesquisa"));
    int linha = 0;
    linhaCodigo(g, linha, QStringLiteral("Empresa:"),
                campoCodigo(area, Entidade::Empresa, EdPsqCodEmp, "EdPsqCodEmp", EdPsqApeEmp, "EdPsqApeEmp", BbPsqEmp,
                            "BbPsqEmp"));
    EdDteFat1 = caixaData(area, "EdDteFat1");
    EdDteFat2 = caixaData(area, "EdDteFat2");
    g->addWidget(new QLabel(QStringLiteral("Emitidas no periodo de:"), area), linha, 0);
    g->addWidget(EdDteFat1, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), area), linha, 2);
    // The row number advances with the last widget of a line, which keeps both labels and both
    // dates on the same row.
    g->addWidget(EdDteFat2, linha++, 3);

    EdPsqApeArq = campoTexto(area, "EdPsqApeArq");
    // With an extension such as ".S01" the proposed file name has at most 8 + 4 = 12 characters.
    EdPsqApeArq->setMaxLength(8);
    EdPsqApeArq->setAlignment(Qt::AlignRight);
    // Turns typing into upper case. textEdited is not emitted by setText, so the handler does not
    // call itself. setText sends the cursor to the end, hence the saved position: typing "x"
    // between "AB" and "CD" leaves the cursor at 3, after the new "X".
    connect(EdPsqApeArq, &QLineEdit::textEdited, EdPsqApeArq, [this](const QString &t) {
        const int pos = EdPsqApeArq->cursorPosition();
        EdPsqApeArq->setText(t.toUpper());
        EdPsqApeArq->setCursorPosition(pos);
    });
    EdPsqTipArq = campoTexto(area, "EdPsqTipArq", true);
    // The extension is set by the code alone, so the box is never open to typing.
    EdPsqTipArq->setEnabled(false);
    QFont negrito = EdPsqTipArq->font();
    negrito.setBold(true);
    EdPsqTipArq->setFont(negrito);
    EdPsqTipArq->setText(QString::fromLatin1(v.extensaoInicial));
    g->addWidget(new QLabel(QStringLiteral("Apelido para o arquivo:"), area), linha, 0);
    g->addWidget(EdPsqApeArq, linha, 1);
    g->addWidget(EdPsqTipArq, linha++, 2);

    QGroupBox *caixaStatus = nullptr;
    // The search casts the checked id straight to EnvioContabil::Status, so reordering or adding
    // an option here has to go together with that enum.
    rgStatus = grupoOpcoes(area, QStringLiteral(" Status "),
                           {Opcao(QStringLiteral("Enviados")), Opcao(QStringLiteral("Não Enviados")),
                            Opcao(QStringLiteral("Todos"))},
                           1, "rgStatus", &caixaStatus);
    // Column 6, spanning rows 0 to 2, stands to the right of the filter lines.
    g->addWidget(caixaStatus, 0, 6, 3, 1);
    coluna->addWidget(area);

    auto *botoes = new QHBoxLayout;
    bbPesquisa = new QPushButton(QStringLiteral("&Selecionar"), this);
    bbPesquisa->setObjectName(QStringLiteral("bbPesquisa"));
    bConfirma = new QPushButton(QStringLiteral("&Enviar ..."), this);
    bConfirma->setObjectName(QStringLiteral("bConfirma"));
    bConfirma->setToolTip(QStringLiteral("Enviar Informações Selecionadas"));
    bConfirma->setEnabled(false);
    botoes->addStretch();
    botoes->addWidget(bbPesquisa);
    botoes->addWidget(bConfirma);
    coluna->addLayout(botoes);

    auto *rotulo = new QLabel(QStringLiteral("Notas selecionadas"), this);
    rotulo->setFont(negrito);
    coluna->addWidget(rotulo);
    grRes = new DbGrid(this);
    grRes->setObjectName(QStringLiteral("grRes"));
    grRes->setDataSource(DsEnv);
    grRes->setReadOnlyRows();
    for (const char *f : {"TOTIPI", "TOTICM", "TOTGER"})
        FatEnv->field(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    // The field names have to be columns returned by EnvioContabil::sqlLista(); only captions and
    // widths differ between the directions.
    grRes->setColumnsInCharacters({{QStringLiteral("NRONFS"), QStringLiteral("No. Nota Fiscal"), 13},
                                   {QStringLiteral("DTEFAT"), QStringLiteral("Emitido Em"), 10},
                                   {QStringLiteral("CODCF1"), QStringLiteral("CFOP"), v.larguraCfop},
                                   {QStringLiteral("NOMCLI"), QStringLiteral("Cliente/Fornecedor"), v.larguraNome},
                                   {QStringLiteral("TOTIPI"), QString::fromLatin1(v.tituloIpi), 10},
                                   {QStringLiteral("TOTICM"), QString::fromLatin1(v.tituloIcms), 10},
                                   {QStringLiteral("TOTGER"), QString::fromLatin1(v.tituloNota), 10},
                                   {QStringLiteral("MODENV"), QString::fromLatin1(v.tituloTipo), v.larguraTipo}});
    coluna->addWidget(grRes, 1);
    pbEnvio = new QProgressBar(this);
    pbEnvio->setObjectName(QStringLiteral("pbEnvio"));
    pbEnvio->setTextVisible(true);
    pbEnvio->hide();
    coluna->addWidget(pbEnvio);
    resize(800, 520);

    // bConfirmaClick rethrows failures it does not handle, and Qt does not support exceptions
    // crossing its signal delivery, so these handlers are wired through connectGuarded instead of
    // connect.
    connectGuarded(bbPesquisa, &QPushButton::clicked, this, &TfmManSda::bbPesquisaClick);
    connectGuarded(bConfirma, &QPushButton::clicked, this, &TfmManSda::bConfirmaClick);

    FormCreate();
    // One key per window, kept until it closes: each new search of this window reuses it.
    m_seqArq = GeraSeqArq();
}

TfmManSda::~TfmManSda() = default;

// Proposes the file alias and places the focus on the first show only; a window hidden and shown
// again keeps what the user typed.
void TfmManSda::showEvent(QShowEvent *e)
{
    TfmListaFiltrada::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    pbEnvio->hide();
    EdPsqApeArq->setText(EnvioContabil::apelidoProposto(m_sentido, QDate::currentDate()));
    EdPsqCodEmp->setFocus();
}

// Clears the work rows before the base handles the close. Only a DbError is swallowed, so a
// database failure does not keep the window open.
void TfmManSda::closeEvent(QCloseEvent *e)
{
    try {
        EnvioContabil::limpa(m_seqArq);
    } catch (const DbError &) {
        // The work rows of a key are replaced by its next search; nothing is lost here.
    }
    TfmListaFiltrada::closeEvent(e);
}

// FormKeyDown sees the key first; the base gets only what it did not take.
void TfmManSda::keyPressEvent(QKeyEvent *e)
{
    if (!FormKeyDown(e))
        TfmListaFiltrada::keyPressEvent(e);
}

// Rereads the rows of this window's key. It serves both after a search and after a send, when the
// cleared rows leave the grid empty.
void TfmManSda::abreLista()
{
    FatEnv->close();
    FatEnv->setSql(EnvioContabil::sqlLista());
    FatEnv->setParam(QStringLiteral("SEQARQ"), m_seqArq);
    FatEnv->open();
}

// Checks the boxes, fills the work rows, then lists them. The checks come before seleciona(), so a
// refused box leaves the previous rows and list as they were; each refusal must leave the method,
// since the next step relies on the value just checked.
void TfmManSda::bbPesquisaClick()
{
    // The pending exit check of the focused box runs first; the company is checked here once.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f)) {
        // Blocks signals only when the company box has the focus; with a null pointer the blocker
        // does nothing, and the other boxes run their exit checks. It ends with this block.
        const QSignalBlocker semSaida(f == EdPsqCodEmp ? static_cast<QObject *>(EdPsqCodEmp) : nullptr);
        f->clearFocus();
    }
    if (EdPsqCodEmp->text().trimmed().isEmpty())
        ErroNoCampo(QString::fromUtf8(kObrigatorio), EdPsqCodEmp);
    ConfereEmpresaDoFiltro(contextoComModo(), EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp"));
    if (EdPsqApeArq->text().trimmed().isEmpty())
        ErroNoCampo(QString::fromUtf8(kObrigatorio), EdPsqApeArq);
    // Both tests must pass before date() is read below; a date still pending has a message of its
    // own.
    for (DateEdit *d : {EdDteFat1, EdDteFat2}) {
        if (d->isBlank())
            ErroNoCampo(QString::fromUtf8(kObrigatorio), d);
        if (d->isPending())
            ErroNoCampo(DateEdit::pendingMessage(), d);
    }
    // Equal dates pass, giving a period of one day.
    if (EdDteFat2->date() < EdDteFat1->date())
        ErroNoCampo(QStringLiteral("A data final do periodo é anterior à inicial."), EdDteFat2);

    // The extension follows the final date, not the initial one. PerguntaArquivo() later takes it
    // from this box.
    EdPsqTipArq->setText(EnvioContabil::extensao(m_sentido, EdDteFat2->date()));
    const auto status = static_cast<EnvioContabil::Status>(rgStatus->checkedId());
    EnvioContabil::seleciona(m_sentido, m_seqArq, EdPsqCodEmp->text().trimmed().toInt(), EdDteFat1->date(),
                             EdDteFat2->date(), status);
    abreLista();
    // A first row without a positive note number counts as nothing found, just like an empty list.
    if (FatEnv->isEmpty() || FatEnv->value(QStringLiteral("NRONFS")).toLongLong() <= 0)
        ErroNoCampo(QStringLiteral("Informações para Envio não Encontradas."), EdPsqCodEmp);
    bConfirma->setEnabled(true);
    grRes->setFocus();
}

// Proposes alias plus extension in the export folder: "ABC" and ".S01" give "ABC.S01". The user
// may choose another name or folder, so the caller must use the returned path and not the boxes.
QString TfmManSda::PerguntaArquivo()
{
    QFileDialog dialogo(this, QStringLiteral("Salvar arquivo para a contabilidade"));
    dialogo.setObjectName(QStringLiteral("SaveDialog"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setDirectory(Paths::exportDir());
    dialogo.selectFile(EdPsqApeArq->text().trimmed() + EdPsqTipArq->text().trimmed());
    if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

// Asks for confirmation and a file, has gera() write it, and only on success clears the rows.
// Cancelling or failing keeps the list, so the send can be tried again without a new search.
void TfmManSda::bConfirmaClick()
{
    if (!FatEnv->isActive() || FatEnv->isEmpty() || FatEnv->value(QStringLiteral("NRONFS")).toLongLong() <= 0)
        return;
    if (MostraMensagem(QStringLiteral("Confirma Envio das Informações"), QStringLiteral("S")) != 1)
        return;
    // Remembered so that a failed send can return the user to the same note.
    const int atual = FatEnv->recNo();

    // The file is chosen before anything is written: no transaction waits on the dialog.
    const QString caminho = PerguntaArquivo();
    if (caminho.isEmpty()) {
        EdPsqCodEmp->setFocus();
        return;
    }

    const Variante &v = variante(m_sentido);
    EnvioContabil::Opcoes opcoes;
    // Called by gera() while it works. Processing events lets the bar repaint, and leaving out
    // user input keeps clicks and keys from starting something else halfway through the send. A
    // total of 0 would turn the bar into Qt's busy indicator.
    opcoes.progresso = [this](int feitas, int total) {
        pbEnvio->setRange(0, total);
        pbEnvio->setValue(feitas);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    opcoes.antesDoCommit = antesDoCommit;
    pbEnvio->setValue(0);
    pbEnvio->show();
    // From here on every way out has to enable the form again: falhou() on errors, the lines after
    // the try on success.
    setEnabled(false);
    EnvioContabil::Resultado r;
    // Undoes the waiting state. The form is enabled first because a disabled widget cannot take
    // the focus. Row positions count from 0: with 3 rows, 0 to 2 are restored and 3 is ignored.
    const auto falhou = [this, atual] {
        setEnabled(true);
        pbEnvio->hide();
        if (FatEnv->isActive() && atual >= 0 && atual < FatEnv->recordCount())
            FatEnv->setRecNo(atual);
        grRes->setFocus();
    };
    try {
        r = EnvioContabil::gera(m_sentido, m_seqArq, caminho, opcoes);
    } catch (const EnvioContabil::Erro &e) {
        falhou();
        MostraMensagem(QStringLiteral("Arquivo não gerado. %1").arg(e.mensagem()), QStringLiteral("E"));
        return;
    } catch (...) {
        // Other failures are passed on unchanged, but only after the form is usable again.
        falhou();
        throw;
    }
    setEnabled(true);
    pbEnvio->hide();
    MostraMensagem(QStringLiteral("Arquivo ") + QDir::toNativeSeparators(r.arquivo) + QString::fromUtf8(v.sucesso)
                       + QStringLiteral("\n") + QString::fromUtf8(v.quantidade) + QString::number(r.registros),
                   QStringLiteral("I"));
    // Done after the success message, and never after a failure. The list then reopens empty, so
    // sending again takes a new search.
    EnvioContabil::limpa(m_seqArq);
    abreLista();
    bConfirma->setEnabled(false);
    EdPsqCodEmp->setFocus();
}
