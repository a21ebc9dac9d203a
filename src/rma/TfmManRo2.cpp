/*
 * Leads a packing list that waits for its fiscal note through the last header changes and into the
 * chain that issues the note. The constructor opens header and items, and the first show checks
 * the status and puts the header in edit. F5 opens the ten totals for typing and Esc inside them
 * undoes that; F12 saves the header, reads it again and hands over to CadeiaNota. Header, totals
 * and their saved values share the order of one table, kRo2Totais. On closing, m_emitida decides
 * whether the person is asked first and how the list is brought up to date.
 */
#include "rma/TfmManRo2.h"

#include <iterator>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notes/CadeiaNota.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "rma/NotaRomaneio.h"
#include "rma/TfmManLro.h"

namespace {
// The row order sets the screen order and also pairs each column with its value in m_totaisAntes,
// so the totals are matched by position and not by name.
const struct
{
    const char *coluna, *rotulo;
} kRo2Totais[] = {{"BASIC1", "Base de Calculo do ICMS"},
                  {"TOTIC1", "Valor do ICMS"},
                  {"BASSU1", "Base de Cálculo do ICMS Substituição"},
                  {"TOTSU1", "Valor do ICMS Substituição"},
                  {"TOTIT1", "Valor Total dos Produtos"},
                  {"TOTFRT", "Valor do Frete"},
                  {"TOTSEG", "Valor do Seguro"},
                  {"TOTDES", "Outras Despesas Acessórias"},
                  {"TOTIP1", "Valor Total do IPI"},
                  {"TOTGE1", "Valor Total da Nota"}};

QLabel *ro2Painel(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}
}

// The window has no parent and deletes itself on close, so it must be created with new and not be
// used after it has closed.
TfmManRo2::TfmManRo2(const Romaneio::Chave &chave, TfmManLro *lista) : TfmPadrao(nullptr), m_chave(chave), m_lista(lista)
{
    setObjectName(QStringLiteral("fmManRo2"));
    setWindowTitle(QStringLiteral("Emissão de Nota Fiscal (Romaneio)"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (lista)
        defineContexto(lista->contexto());

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(QStringLiteral("Select * From CmpNfs Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"));
    CmpNfs->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    // With cached updates the header changes stay in the query until they are applied, which lets
    // the person abandon the window without the edits being written.
    CmpNfs->setCachedUpdates(true);
    CmpNfs->setUpdateTable(QStringLiteral("CmpNfs"));
    CmpNfs->setTag(99);
    for (const auto &t : kRo2Totais)
        CmpNfs->field(QLatin1String(t.coluna)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    // Without automatic editing, typing does not open the record by itself; edita is called
    // wherever the header must accept changes.
    DsNfs->setAutoEdit(false);
    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    CmpNf2->setSql(QStringLiteral("Select * From CmpNf2 Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"
                                  " Order by NroNf2"));
    CmpNf2->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    CmpNf2->setTag(99);
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));

    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    lay->addWidget(cab);
    auto *g = new QGridLayout;
    lay->addLayout(g);
    g->addWidget(new QLabel(QStringLiteral("Data de Emissão :"), this), 0, 0);
    EdDteFat = new TdxDBColorDateEdit(this);
    EdDteFat->setObjectName(QStringLiteral("EdDteFat"));
    bindField(EdDteFat, DsNfs, QStringLiteral("DTEFAT"));
    g->addWidget(EdDteFat, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Empresa :"), this), 0, 2);
    pnApeEmp = ro2Painel(this, "pnApeEmp");
    g->addWidget(pnApeEmp, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Nro. Operação :"), this), 0, 4);
    pnSeqNfs = ro2Painel(this, "pnSeqNfs");
    g->addWidget(pnSeqNfs, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor :"), this), 1, 0);
    pnNomFor = ro2Painel(this, "pnNomFor");
    g->addWidget(pnNomFor, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("UF :"), this), 1, 4);
    pnUfeNfs = ro2Painel(this, "pnUfeNfs");
    g->addWidget(pnUfeNfs, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Perfil :"), this), 2, 0);
    pnDscPfa = ro2Painel(this, "pnDscPfa");
    g->addWidget(pnDscPfa, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Frete :"), this), 2, 4);
    EdFrtNfs = new TdxDBColorPickEdit(this);
    EdFrtNfs->setObjectName(QStringLiteral("EdFrtNfs"));
    EdFrtNfs->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    EdFrtNfs->setListOnly(true);
    EdFrtNfs->setToolTip(QStringLiteral("Tipo de Frete ( CIF - Emitente ou FOB - Destinatario )"));
    bindField(EdFrtNfs, DsNfs, QStringLiteral("FRTNFS"));
    g->addWidget(EdFrtNfs, 2, 5);

    auto *t = new QGridLayout;
    lay->addLayout(t);
    int i = 0;
    for (const auto &tt : kRo2Totais) {
        auto *ed = new TdxDBColorCurrencyEdit(this);
        // The object name comes from the column, with only its first letter kept upper case:
        // BASIC1 becomes EdBasic1.
        ed->setObjectName(QStringLiteral("Ed") + QLatin1String(tt.coluna).left(1) + QString(QLatin1String(tt.coluna).mid(1)).toLower());
        ed->setDecimals(2);
        ed->setAlignment(Qt::AlignRight);
        bindField(ed, DsNfs, QLatin1String(tt.coluna));
        // The totals start disabled; F5 enables them, and their enabled state later tells Esc
        // whether there is something to undo.
        ed->setEnabled(false);
        // Five totals per row, each label above its box: the eighth (i = 7) has its label in grid
        // row 2, column 2 and its box in row 3.
        t->addWidget(new QLabel(QString::fromUtf8(tt.rotulo), this), (i / 5) * 2, i % 5);
        t->addWidget(ed, (i / 5) * 2 + 1, i % 5);
        EdTotais << ed;
        ++i;
    }

    grNf2 = new DbGrid(this);
    grNf2->setObjectName(QStringLiteral("grNf2"));
    grNf2->setDataSource(DsNf2);
    grNf2->setColumnsInCharacters({{"CODCLP", "Clp", 3},
                                   {"CODGRU", "Grupo", 5},
                                   {"CODSUB", "Sub", 5},
                                   {"CODPRO", "Produto", 6},
                                   {"DESNF2", "Descrição", 30},
                                   {"QTPNF2", "Qtde", 8},
                                   {"VLUNF2", "Valor Unitário", 12},
                                   {"IPINF2", "IPI", 4},
                                   {"ICMNF2", "ICMS", 4},
                                   {"TOTITE", "Total do Item", 12}});
    grNf2->setReadOnlyRows();
    lay->addWidget(grNf2, 1);
    auto *rodape = new QHBoxLayout;
    LbText = new QLabel(QStringLiteral("F5-Alterar Dados da Nota   F12-Continuar"), this);
    LbText->setObjectName(QStringLiteral("LbText"));
    rodape->addWidget(LbText);
    rodape->addStretch();
    pnItem = ro2Painel(this, "pnItem");
    rodape->addWidget(pnItem);
    lay->addLayout(rodape);
    // Moving through the items changes the item number in the footer, so the counter is rebuilt on
    // each scroll.
    connect(CmpNf2, &Query::scrolled, this, [this] { mostraTotais(); });

    // Both queries take the same key, so header and items belong to the same packing list; the
    // parameters must be in place before the two opens below.
    const QVariantMap p{{QStringLiteral("CodEmp"), chave.codEmp}, {QStringLiteral("DteNfs"), chave.dteNfs},
                        {QStringLiteral("SeqNfs"), chave.seqNfs}};
    for (Query *q : {CmpNfs, CmpNf2})
        q->setParams(p);
    FormCreate();
    CmpNfs->open();
    CmpNf2->open();
    // Settled once from the company; Continua uses it to choose the type of note for the chain.
    m_variante = NotaRomaneio::VarianteDaEmpresa(chave.codEmp);
}

TfmManRo2::~TfmManRo2() = default;

// Takes the key from the header row as it was read, not from m_chave, and returns an empty key
// when no header is loaded.
ChaveNota TfmManRo2::chaveNota()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return {};
    return NotaRomaneio::ChaveNotaDe({CmpNfs->value(QStringLiteral("CODEMP")).toInt(),
                                      CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
                                      CmpNfs->value(QStringLiteral("SEQNFS")).toInt()});
}

void TfmManRo2::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A window can be shown more than once; the flag keeps FormShow from running again and
    // resetting the header's edit state and the focus.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Checks the status before filling anything in. An empty header gives a blank status, which
// differs from AguardandoNota and so ends the same way as a packing list that has moved on.
void TfmManRo2::FormShow()
{
    const QString sit = CmpNfs->isEmpty() ? QString() : CmpNfs->value(QStringLiteral("SITNFS")).toString().trimmed();
    if (sit != Romaneio::AguardandoNota) {
        // The packing list no longer waits for its note: said, and the wizard ends.
        m_emitida = true;
        // Queued so that the message and the close happen after the show event has returned, not
        // in the middle of it. The status is captured by value because this function has ended by
        // then. Setting m_emitida beforehand keeps closeEvent from asking whether to abandon the
        // note.
        QMetaObject::invokeMethod(
            this,
            [this, sit] {
                const Romaneio::Aceite a = Romaneio::Aceita(Romaneio::Acao::NotaFiscal, Romaneio::Estado{sit, 0, {}, {}});
                if (!a.mensagem.isEmpty())
                    MostraMensagem(a.mensagem, QStringLiteral("E"));
                FechaJanela(this);
            },
            Qt::QueuedConnection);
        return;
    }
    pnApeEmp->setText(Romaneio::ApelidoEmpresa(m_chave.codEmp, false, 0));
    // When the supplier is not found the label simply stays blank; the window opens all the same.
    if (auto f = Romaneio::LeFornecedor(CmpNfs->value(QStringLiteral("CODFOR")).toInt()))
        pnNomFor->setText(f->nomFor);
    pnDscPfa->setText(Database::cleaned(Database::scalar(QStringLiteral("Select DscPfa From EstPfa Where CodPfa = :CodPfa and TipPfa = :TipPfa"),
                                                         {{QStringLiteral("CodPfa"), CmpNfs->value(QStringLiteral("CODPFA"))},
                                                          {QStringLiteral("TipPfa"), CmpNfs->value(QStringLiteral("TIPPFA"))}}))
                          .toString()
                          .trimmed());
    pnUfeNfs->setText(CmpNfs->value(QStringLiteral("UFENFS")).toString().trimmed());
    pnSeqNfs->setText(QString::number(m_chave.seqNfs));
    mostraTotais();
    edita();
    EdDteFat->setFocus();
}

// Shows the current item's number against the header's item count, both padded to four digits:
// item 3 of 12 reads "0003/0012". A closed or empty query counts as zero.
void TfmManRo2::mostraTotais()
{
    const int qti = CmpNfs->isActive() && !CmpNfs->isEmpty() ? CmpNfs->value(QStringLiteral("QTINFS")).toInt() : 0;
    const int nro = CmpNf2->isActive() && !CmpNf2->isEmpty() ? CmpNf2->value(QStringLiteral("NRONF2")).toInt() : 0;
    pnItem->setText(QStringLiteral("%1/%2").arg(nro, 4, 10, QLatin1Char('0')).arg(qti, 4, 10, QLatin1Char('0')));
}

// Opens the totals for typing, and does nothing when the packing list has no items. The values are
// copied in table order before the person can change them, and a further F5 copies them anew, so
// Esc returns to the values at the latest F5.
void TfmManRo2::AlteraTotais()
{
    if (CmpNf2->isEmpty())
        return;
    for (TdxDBColorCurrencyEdit *ed : EdTotais)
        ed->setEnabled(true);
    edita();
    m_totaisAntes.clear();
    for (const auto &t : kRo2Totais)
        m_totaisAntes << CmpNfs->value(QLatin1String(t.coluna));
    EdTotais.first()->setFocus();
}

// The focus may be on a widget inside the editor instead of the editor itself, so children count
// as well. A null widget, as when nothing has the focus, gives false.
bool TfmManRo2::emTotal(const QWidget *w) const
{
    for (const TdxDBColorCurrencyEdit *ed : EdTotais)
        if (w && (w == ed || ed->isAncestorOf(w)))
            return true;
    return false;
}

void TfmManRo2::DesfazTotais()
{
    // The box being typed in hands its value over first, so that it is undone with the others.
    grNf2->setFocus();
    // Values are written only while the header is being edited, and only where they differ, so
    // untouched totals are not set again. The size test covers a call before the first F5, when
    // nothing has been copied and nothing is restored.
    if (CmpNfs->state() != Query::Browse)
        for (qsizetype i = 0; i < m_totaisAntes.size() && i < qsizetype(std::size(kRo2Totais)); ++i)
            if (CmpNfs->value(QLatin1String(kRo2Totais[i].coluna)) != m_totaisAntes.at(i))
                CmpNfs->setValue(QLatin1String(kRo2Totais[i].coluna), m_totaisAntes.at(i));
    // Disabling comes last, after the focus has moved to the grid; from here Esc closes the window
    // again instead of undoing.
    for (TdxDBColorCurrencyEdit *ed : EdTotais)
        ed->setEnabled(false);
    mostraTotais();
}

// Saves the header and starts the issuing chain. The order matters: pending typing goes into the
// record, the date is checked, the header is saved and read again, and only then does the chain
// run.
void TfmManRo2::Continua()
{
    // A header that counts no items has nothing to invoice, so F12 is ignored.
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("QTINFS")).toInt() <= 0)
        return;
    // F12 does not move the focus, so the box being typed in has to lose it here to hand over its
    // value; updateRecord then brings the record up to date before the check.
    if (QWidget *w = QApplication::focusWidget(); w && isAncestorOf(w))
        w->clearFocus();
    CmpNfs->updateRecord();
    // The issue date is required; without a valid one the error is tied to its box, ahead of the
    // save.
    if (!CmpNfs->field(QStringLiteral("DTEFAT")).asDate().isValid())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdDteFat);
    // The array is not empty, whatever its name suggests: it passes FRTNFS to grava.
    static const char *const nenhuma[] = {"FRTNFS"};
    grava(nenhuma, EdDteFat);
    // Read again so that the window and the chain work on the header as the database now holds it.
    rele();
    for (TdxDBColorCurrencyEdit *ed : EdTotais)
        ed->setEnabled(false);
    // The chain works on this window, which it receives by reference, so the window must outlive
    // it; closing comes only after executa returns.
    CadeiaNota cadeia(NotaRomaneio::Tipo(m_variante), *this);
    if (cadeia.executa(this)) {
        FechaJanela(this);
        return;
    }
    // The chain did not finish, so the header is read again and reopened for editing, ready for
    // another F12. The totals stay disabled until F5.
    rele();
    edita();
    grNf2->setFocus();
}

void TfmManRo2::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        Application::guard([this] { AlteraTotais(); });
        return;
    case Qt::Key_F12:
        Application::guard([this] { Continua(); });
        return;
    case Qt::Key_Escape:
        // The first box stands for all ten, since they are enabled and disabled together. With the
        // totals open but the focus elsewhere, Esc closes the window instead.
        if (EdTotais.first()->isEnabled() && emTotal(QApplication::focusWidget())) {
            Application::guard([this] { DesfazTotais(); });
            return;
        }
        FechaJanela(this);
        return;
    default:
        TfmPadrao::keyPressEvent(e);
    }
}

// Asks before abandoning a note that was not issued, drops the pending changes, and then updates
// the list. Closing by Esc and by the window's own button both come through here.
void TfmManRo2::closeEvent(QCloseEvent *e)
{
    if (!m_emitida) {
        bool fica = false;
        Application::guard([&] {
            fica = MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Emissao da Nota ?"), QStringLiteral("O")) != 1;
        });
        // Any answer other than 1 ignores the event, which keeps the window open with its edits
        // and leaves the list alone.
        if (fica) {
            e->ignore();
            return;
        }
        Application::guard([this] { descarta(); });
    }
    // The window may have been opened without a list. With m_emitida set, which includes a packing
    // list found to be no longer waiting, the list runs its refresh action; otherwise it is just
    // reopened.
    if (m_lista) {
        TfmManLro *lista = m_lista;
        const bool emitida = m_emitida;
        Application::guard([lista, emitida] {
            if (emitida)
                lista->bAtualizarClick();
            else
                lista->Reabre();
        });
    }
    TfmPadrao::closeEvent(e);
}
