/*
 * Asks for two indicators of a note header and writes each choice to the header's query as soon as
 * it is made, not on OK. Liga must come before the dialog is shown: it fills both lists and shows
 * the header's present values. The first show then looks up proposals, and when these leave both
 * boxes filled the dialog confirms itself. OK, F12, Enter on the second list and leaving that list
 * all end in sbOkClick, the one place that accepts.
 */
#include "notebase/TfrmIndicadores.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

TfrmIndicadores::TfrmIndicadores(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIndicadores"));
    setWindowTitle(QStringLiteral("Indicadores de Operação"));
    // Both lists in one reading: LISTA tells which box a row goes to.
    INDICADORES = new Query(this, QStringLiteral("INDICADORES"));
    // The filter on 99 belongs to the second select alone, so the consumer list comes whole.
    // FormShow drops a proposed 99 for the same reason: the presence list has no such row.
    INDICADORES->setSql(QStringLiteral("select 'CF' as LISTA, cf.id as ID, cf.id || ' - ' || cf.tipo as TEXTO from indic_cf cf\n"
                                       "union all\n"
                                       "select 'PR', pr.id, pr.id || ' - ' || pr.situacao from INDIC_PRESENCA pr\n"
                                       "where id <> 99"));

    edIndicCF = new LookupCombo(this);
    edIndicCF->setObjectName(QStringLiteral("edIndicCF"));
    edIndicPresenca = new LookupCombo(this);
    edIndicPresenca->setObjectName(QStringLiteral("edIndicPresenca"));
    // The dialog watches this box for the loss of focus, which can confirm the entry (see
    // eventFilter).
    edIndicPresenca->installEventFilter(this);
    // A value changes only where the person sees it: the arrows open the list.
    edIndicCF->setArrowsOpenList(true);
    edIndicPresenca->setArrowsOpenList(true);
    sbOk = new QPushButton(QStringLiteral("&OK"), this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    // Neither button is an automatic default, so QDialog does not press one on Enter;
    // keyPressEvent decides what Enter does.
    sbOk->setAutoDefault(false);
    sbCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    sbCancel->setObjectName(QStringLiteral("sbCancel"));
    sbCancel->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Indicação do Consumidor Final: "), edIndicCF);
    form->addRow(QStringLiteral("Indicação de Presença do Consumidor: "), edIndicPresenca);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sbOk);
    botoes->addWidget(sbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    resize(520, 120);
    // Tab goes through the two lists and the two buttons.
    setTabOrder(edIndicCF, edIndicPresenca);
    setTabOrder(edIndicPresenca, sbOk);
    setTabOrder(sbOk, sbCancel);

    connectGuarded(sbOk, &QPushButton::clicked, this, [this] { sbOkClick(); });
    connectGuarded(sbCancel, &QPushButton::clicked, this, [this] { sbCancelClick(); });
    connectGuarded(edIndicCF, &LookupCombo::valueChanged, this,
                   [this](const QVariant &v) { gravaNoCabecalho(m_campoCF, v); });
    connectGuarded(edIndicPresenca, &LookupCombo::valueChanged, this,
                   [this](const QVariant &v) { gravaNoCabecalho(m_campoPresenca, v); });
}

// Can be called again for another header: the lists are closed, read afresh and refilled. Without
// a header the boxes are simply left empty.
void TfrmIndicadores::Liga(DataSource *cabecalho, const QString &campoCF, const QString &campoPresenca)
{
    m_cabecalho = cabecalho;
    m_campoCF = campoCF;
    m_campoPresenca = campoPresenca;
    INDICADORES->close();
    INDICADORES->open();
    // Clearing and filling the boxes must not reach the valueChanged handlers, which would write
    // to the header the very values being loaded from it, or blanks.
    QSignalBlocker b1(edIndicCF);
    QSignalBlocker b2(edIndicPresenca);
    edIndicCF->clear();
    edIndicPresenca->clear();
    for (int r = 0; r < INDICADORES->recordCount(); ++r) {
        const bool cf = INDICADORES->valueAt(r, 0).toString().trimmed() == QLatin1String("CF");
        (cf ? edIndicCF : edIndicPresenca)->addRow({INDICADORES->valueAt(r, 2).toString()}, INDICADORES->valueAt(r, 1));
    }
    // The parameter hides the method of the same name, hence the explicit this.
    Query *q = this->cabecalho();
    edIndicCF->setValue(q ? q->value(m_campoCF) : QVariant());
    edIndicPresenca->setValue(q ? q->value(m_campoPresenca) : QVariant());
}

int TfrmIndicadores::Executa() { return ModalRunner::exec(this); }

// Null both before Liga and after the data source was destroyed, since m_cabecalho is a QPointer;
// callers test the result.
Query *TfrmIndicadores::cabecalho() const { return m_cabecalho ? m_cabecalho->query() : nullptr; }

// Writes one indicator as text, or null to clear it. A query that is neither editing nor inserting
// is put into edit first; posting is left to others. Without a header or a column name nothing is
// written.
void TfrmIndicadores::gravaNoCabecalho(const QString &campo, const QVariant &valor)
{
    Query *q = cabecalho();
    if (!q || campo.isEmpty())
        return;
    if (q->state() != Query::Edit && q->state() != Query::Insert)
        q->edit();
    q->setValue(campo, valor.isNull() ? QVariant() : QVariant(valor.toString()));
}

bool TfrmIndicadores::ambosInformados() const
{
    return !edIndicCF->value().isNull() && !edIndicPresenca->value().isNull();
}

void TfrmIndicadores::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The proposals are made once in the dialog's life, so showing it again does not overwrite
    // what the person chose.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Proposes both indicators. The client type comes from the header or, when blank there, from the
// client's record. A lookup that fails or finds nothing leaves its box as Liga set it, while a
// proposal that is found replaces the value there.
void TfrmIndicadores::FormShow()
{
    Query *q = cabecalho();
    if (!q)
        return;
    QString tipo = q->value(QStringLiteral("CODTCL")).toString().trimmed();
    const QVariant cliente = q->value(QStringLiteral("CODCLI"));
    const QString sqlTipo = QStringLiteral("select CODTCL from FINCLI where CODCLI = :C");
    const QString sqlPresenca = QStringLiteral("select first 1 OP_PADRAO from PEDPAR");
    QString presenca;
    auto le = [](const QString &sql, const QVariantMap &params = {}) {
        try {
            return Database::scalar(sql, params).toString().trimmed();
        } catch (const std::exception &) {
            return QString(); // nothing proposed
        }
    };
    // RDB$DATABASE has a single row, so the two subselects come back side by side. When the type
    // is already known, a null column holds its place, keeping the presence at index 1, and C is
    // not bound because the text no longer has it.
    try {
        // The client's type (when the header has none) and the usual presence in one reading.
        const QString colunaTipo = tipo.isEmpty() ? QLatin1Char('(') + sqlTipo + QLatin1Char(')') : QStringLiteral("cast(null as varchar(1))");
        QSqlQuery r = Database::exec(QStringLiteral("select ") + colunaTipo + QStringLiteral(", (") + sqlPresenca
                                         + QStringLiteral(") from RDB$DATABASE"),
                                     tipo.isEmpty() ? QVariantMap{{QStringLiteral("C"), cliente}} : QVariantMap{});
        if (r.next()) {
            if (tipo.isEmpty())
                tipo = Database::cleaned(r.value(0)).toString().trimmed();
            presenca = Database::cleaned(r.value(1)).toString().trimmed();
        }
    } catch (const std::exception &) {
        // Each on its own, so that one that cannot be read leaves the other.
        if (tipo.isEmpty())
            tipo = le(sqlTipo, {{QStringLiteral("C"), cliente}});
        presenca = le(sqlPresenca);
    }
    if (presenca == QLatin1String("99"))
        presenca.clear();
    if (!tipo.isEmpty()) {
        // Types 1 and 4 propose "1" and the others "0": a client of type 4 gives "1", one of type
        // 2 gives "0".
        const QString cf = (tipo == QLatin1String("1") || tipo == QLatin1String("4")) ? QStringLiteral("1")
                                                                                      : QStringLiteral("0");
        gravaNoCabecalho(m_campoCF, cf);
        // The header was written just above; blocking the signal avoids a second write through
        // valueChanged.
        QSignalBlocker b(edIndicCF);
        edIndicCF->setValue(cf);
    }
    if (!presenca.isEmpty()) {
        gravaNoCabecalho(m_campoPresenca, presenca);
        QSignalBlocker b(edIndicPresenca);
        edIndicPresenca->setValue(presenca);
        // Confirming waits for the event loop, so the dialog is not closed from inside its own
        // show event. This happens only when a presence was proposed here; values that were merely
        // loaded from the header leave the dialog open.
        if (ambosInformados())
            QTimer::singleShot(0, this, [this] { Application::guard([this] { sbOkClick(); }); });
    }
    // Entered from the keyboard, so the style draws where the focus is.
    setAttribute(Qt::WA_KeyboardFocusChange);
    edIndicCF->setFocus(Qt::TabFocusReason);
}

// Closes with Accepted when both boxes have a value; otherwise explains and either gives up with
// Abort or stays open. With both missing, the consumer box gets the focus first.
void TfrmIndicadores::sbOkClick()
{
    if (ambosInformados()) {
        done(QDialog::Accepted);
        return;
    }
    // The box that is missing takes the focus once the person read why.
    QWidget *falta = edIndicCF->value().isNull() ? static_cast<QWidget *>(edIndicCF) : edIndicPresenca;
    QMessageBox caixa(QMessageBox::NoIcon, QStringLiteral("ATENÇÃO"),
                      QStringLiteral("Será necessario informar: \"Indicação de ConsumidorFinal\" e "
                                     "\"Indicação de Presença do Consumidor\" para dar continuidade do processo."),
                      QMessageBox::Ok | QMessageBox::Cancel, this);
    caixa.setObjectName(QStringLiteral("msgIndicadores"));
    if (ModalRunner::exec(&caixa) == QMessageBox::Cancel) {
        done(Abort);
        return;
    }
    falta->setFocus(Qt::OtherFocusReason);
    // Stops whatever called this, as the entry was refused. Calls from this dialog run under
    // Application::guard or connectGuarded; a new caller needs the same.
    throw SilentAbort();
}

// Nulls both columns in the header before closing, so earlier choices and proposals do not stay
// there.
void TfrmIndicadores::sbCancelClick()
{
    gravaNoCabecalho(m_campoCF, QVariant());
    gravaNoCabecalho(m_campoPresenca, QVariant());
    done(Abort);
}

void TfrmIndicadores::edIndicPresencaExit()
{
    // Going on to a button leaves the choice to it.
    QWidget *foco = QApplication::focusWidget();
    // The dialog may have closed between the focus event and this delayed call. With one box still
    // blank nothing is said here; the message waits for an explicit confirmation.
    if (!isVisible() || foco == sbOk || foco == sbCancel)
        return;
    if (ambosInformados())
        sbOkClick();
}

bool TfrmIndicadores::eventFilter(QObject *watched, QEvent *event)
{
    // The check is put off to the event loop because the widget receiving the focus is known only
    // after this event. The event itself still goes on to the box.
    if (watched == edIndicPresenca && event->type() == QEvent::FocusOut && isVisible())
        QTimer::singleShot(0, this, [this] { Application::guard([this] { edIndicPresencaExit(); }); });
    return QDialog::eventFilter(watched, event);
}

void TfrmIndicadores::keyPressEvent(QKeyEvent *e)
{
    // F12 confirms, as it goes on everywhere; Enter on the last list confirms too.
    if (e->key() == Qt::Key_F12
        || ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edIndicPresenca)) {
        Application::guard([this] { sbOkClick(); });
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A button with the focus is pressed; elsewhere Enter moves on, as everywhere.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        focusNextPrevChild(true);
        return;
    }
    // Other keys keep QDialog's behaviour; Esc therefore rejects, which callers see as a result
    // other than Accepted.
    QDialog::keyPressEvent(e);
}
