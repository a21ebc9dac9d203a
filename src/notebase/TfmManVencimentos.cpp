/*
 * Runs one step of a note's issue: the lines of term, due date, value and bank are listed in a
 * grid and typed one at a time in the boxes below it. A single read brings the note's sums and its
 * lines; mostra spreads them over the labels, the grid and the parallel lists m_seqs, m_nros and
 * m_lidos. Opening a line sets m_emLinha, leaving the boxes for another control of the step saves
 * it, and every write is followed by a new read in the same transaction. Continuing first closes
 * the open line, then checks the sums last read, and then hands over to the next step of the
 * chain.
 */
#include "notebase/TfmManVencimentos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "controls/Mensagens.h"
#include "notebase/VencimentosNota.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPsq.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/EditKinds.h"

namespace {
// A value that does not convert to a Decimal, such as a null, is shown as a default Decimal
// instead of failing, so an empty sum still gets a text in the label.
QString tmvValor(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return formatNumber(d ? *d : Decimal(), QStringLiteral("###,###,##0.00"));
}

QDate tmvData(const QString &texto) { return VencimentosNota::leData(texto); }
QString tmvTexto(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

const QString TMV_BANCO = QStringLiteral("Banco Informado não Encontrado");

/// Up in the term: seen before the forms' own key preview, which would move the focus out of
/// the line (and so save it).
class TmvTeclaAcima : public QObject
{
public:
    TmvTeclaAcima(TfmManVencimentos *form) : QObject(form), m_form(form) {}
    // Takes the key only when it is a plain Up in the term box. Returning true ends its delivery,
    // so no later filter and not the box itself sees it; with Ctrl, Alt or Shift held it goes on
    // as usual.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || o != m_form->EdPra || static_cast<QKeyEvent *>(e)->key() != Qt::Key_Up
            || (static_cast<QKeyEvent *>(e)->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
            return false;
        Application::guard([this] { m_form->EdPraAcima(); });
        return true;
    }

private:
    TfmManVencimentos *m_form;
};
}

// Builds the widgets by hand and wires them. The column names, captions and step come from
// colunas, so one class serves several tables. The last call leaves the entry boxes disabled until
// novaLinha or editaLinha opens a line.
TfmManVencimentos::TfmManVencimentos(const CadeiaNota &cadeia, const ColunasVencimento &colunas,
                                     std::span<const TextosVariante> variantes, QWidget *parent)
    : TfmPassoNota(cadeia, variantes, parent)
    , m_chave(cadeia.chave())
    , m_c(colunas)
{
    auto *lay = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *titulo = new QLabel(m_c.titulo, this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    topo->addWidget(titulo);
    topo->addStretch();
    // Takes the label pointer by reference, so the call both creates the label and fills the
    // form's own field (lbTotal, lbLancado, lbSaldo) that mostra writes to later.
    auto totalRotulo = [&](const QString &rotulo, QLabel *&valor, const char *nome) {
        topo->addWidget(new QLabel(rotulo, this));
        valor = new QLabel(this);
        valor->setObjectName(QLatin1String(nome));
        valor->setStyleSheet(QStringLiteral("color: red"));
        topo->addWidget(valor);
    };
    totalRotulo(m_c.rotuloTotal, lbTotal, "lbTotal");
    totalRotulo(QStringLiteral("Total lançado:"), lbLancado, "lbLancado");
    totalRotulo(QStringLiteral("Saldo restante:"), lbSaldo, "lbSaldo");
    lay->addLayout(topo);

    grade = new QTableWidget(0, 4, this);
    // The last three letters of the table's name end the object names of the grid and of the term,
    // date and value boxes, so the same widget has a different name for each table.
    grade->setObjectName(QStringLiteral("gr") + m_c.tabela.right(3));
    grade->setHorizontalHeaderLabels({QStringLiteral("Prazo"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                      QStringLiteral("Banco")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->installEventFilter(this);
    lay->addWidget(grade);

    auto *linha = new QHBoxLayout;
    const QString sufixo = m_c.tabela.right(3);
    auto editor = [&](const QString &nome, const QString &dica) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setToolTip(dica);
        e->installEventFilter(this);
        linha->addWidget(e);
        return e;
    };
    EdPra = editor(QStringLiteral("EdPra") + sufixo, QStringLiteral("Prazo para o Vencimento"));
    EdPra->setValidator(new QIntValidator(0, 99999, EdPra));
    EdDtv = editor(QStringLiteral("EdDtv") + sufixo, QStringLiteral("Data de Vencimento"));
    // With this mask the box never reads as an empty string: its separators stay in the text. That
    // is why EdDtvExit looks for digits rather than testing for emptiness.
    EdDtv->setInputMask(QStringLiteral("99/99/9999;_"));
    EdVlp = editor(QStringLiteral("EdVlp") + sufixo, QStringLiteral("Valor da Parcela"));
    EdCodBan = editor(QStringLiteral("EdCodBan"), QStringLiteral("Banco"));
    EdCodBan->setValidator(new QIntValidator(0, 99999, EdCodBan));
    EdNomBan = new QLineEdit(this);
    EdNomBan->setObjectName(QStringLiteral("EdNomBan"));
    EdNomBan->setReadOnly(true);
    EdNomBan->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(EdNomBan);
    lay->addLayout(linha);

    auto *botoes = new QHBoxLayout;
    bRetornar = new QPushButton(QStringLiteral("ESC - Retornar"), this);
    bRetornar->setObjectName(QStringLiteral("bRetornar"));
    bRetornar->setToolTip(QStringLiteral("Retornar a Tela Anterior"));
    bContinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bContinuar->setObjectName(QStringLiteral("bContinuar"));
    bContinuar->setToolTip(QStringLiteral("Continuar Emissão da Nota Fiscal"));
    // The buttons take no focus, so clicking one does not count as leaving the entry line:
    // Retornar can drop the line and Continuar decides for itself whether to save it. Without auto
    // default, Enter in a box does not press them.
    for (QPushButton *b : {bRetornar, bContinuar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bRetornar, &QPushButton::clicked, this, &TfmManVencimentos::bRetornarClick);
    connectGuarded(bContinuar, &QPushButton::clicked, this, &TfmManVencimentos::bContinuarClick);
    connectGuarded(EdPra, &QLineEdit::editingFinished, this, &TfmManVencimentos::EdPraExit);
    connectGuarded(EdDtv, &QLineEdit::editingFinished, this, &TfmManVencimentos::EdDtvExit);
    // Leaving the entry line for another control of the step saves the line.
    m_foco = connectFocusChange(this, [this](QWidget *antes, QWidget *agora) {
        const QList<QWidget *> linha{EdPra, EdDtv, EdVlp, EdCodBan};
        if (m_emLinha && !m_saindo && linha.contains(antes) && agora && !linha.contains(agora) && agora->window() == this) {
            if (antes == EdCodBan)
                EdCodBanExit();
            SalvaLinha();
        }
    });
    m_teclaAcima = new TmvTeclaAcima(this);
    // The filter goes on the application, not on the box: application filters see a key before
    // those of single widgets. The form is its parent and so deletes it.
    instalaFiltroAplicacao(m_teclaAcima);
    FormCreate();
    saiDaLinha();
}

// Up in the term gives up the open line without saving it and returns to the grid. m_saindo is
// raised around saiDaLinha so that the focus change it causes is not taken for leaving the line
// with a save.
void TfmManVencimentos::EdPraAcima()
{
    if (!m_emLinha || m_saindo)
        return;
    // No line to go back to: the term keeps the focus.
    if (m_qtd <= 0) {
        EdPra->setFocus();
        return;
    }
    m_saindo = true;
    saiDaLinha();
    m_saindo = false;
}

// The base class runs first, then the data is loaded. The loading runs inside Application::guard
// because an exception must not travel through Qt's event delivery.
void TfmManVencimentos::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    Application::guard([this] { FormShow(); });
}

// Reads the note again at each showing. With no line counted in the header a new one is opened at
// once, since the grid would offer nothing to choose.
void TfmManVencimentos::FormShow()
{
    recarrega();
    if (m_qtd <= 0)
        novaLinha();
    else
        grade->setFocus();
}

// The names in params come without the colon, which is added at binding. The result is a reference
// to a query held by m_sql, so the caller reads it in place and does not own it.
QSqlQuery &TfmManVencimentos::executa(const QString &sql, const QVariantMap &params)
{
    QSqlQuery &q = m_sql.prepared(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    return q;
}

QVariantMap TfmManVencimentos::parametrosChave() const { return m_cadeia.tipo().parametrosChave(m_chave); }

// The order of the columns is a contract with mostra, which reads by position: 0 to 4 the header,
// 5 to 8 the sums in cents, 9 to 13 the line, 14 the bank's label and 15 its code. The output list
// in insereERecarrega must match it too. A column added in the middle shifts all three.
QString TfmManVencimentos::sqlLeitura(const QString &destinos) const
{
    // The header's sums and its lines in one read: a line whose bank is not in FinBan is not
    // listed. The key by name, or inside the insert block by its P$0, P$1...
    const TipoNota &tipo = m_cadeia.tipo();
    // Sums travel as whole cents, so they can be compared without fractions: 12.34 becomes 1234,
    // and a null becomes 0. A table that lacks the column has an empty name in m_c and gets a
    // constant 0, which keeps the positions unchanged.
    auto centavos = [](const QString &coluna) {
        return coluna.isEmpty() ? QStringLiteral("cast(0 as bigint)")
                                : QStringLiteral("cast(round(coalesce(f.%1, 0) * 100) as bigint)").arg(coluna);
    };
    QStringList junta, onde;
    for (int i = 0; i < tipo.colunasChave.size(); ++i) {
        const QString &c = tipo.colunasChave.at(i);
        junta << QStringLiteral("t.%1 = f.%1").arg(c);
        onde << QStringLiteral("f.%1 = %2").arg(c, destinos.isEmpty() ? QLatin1Char(':') + c : QStringLiteral(":P$%1").arg(i));
    }
    // The left joins keep the header row even when the note has no line: its line columns then
    // come null. A missing bank makes the label null as well, because joining text with a null
    // gives null. mostra skips both cases after taking the header.
    return QStringLiteral("select f.%1, f.%2, f.%3, f.%4, coalesce(f.%5, 0), ")
               .arg(m_c.data, m_c.total, m_c.lancado, m_c.saldo, m_c.qtd)
           + QStringList{centavos(m_c.totalNota), centavos(m_c.lancadoNota), centavos(m_c.totalBoletos),
                         centavos(m_c.lancadoBoletos)}
                 .join(QStringLiteral(", "))
           + QStringLiteral(", t.%1, t.%2, t.%3, t.%4, t.%5, b.CODBAN || ' - ' || b.NOMBAN, t.CODBAN")
                 .arg(m_c.seq, m_c.nro, m_c.pra, m_c.dtv, m_c.vlp)
           + QStringLiteral(" from %1 f left join %2 t on ").arg(tipo.tabela, m_c.tabela) + junta.join(QStringLiteral(" and "))
           + QStringLiteral(" left join FinBan b on b.CODBAN = t.CODBAN where ") + onde.join(QStringLiteral(" and "))
           + QStringLiteral(" order by t.") + m_c.nro + destinos;
}

// The query has been run but not fetched from, hence the false: mostra moves to the first row
// itself.
void TfmManVencimentos::recarrega() { mostra(executa(sqlLeitura(), parametrosChave()), false); }

void TfmManVencimentos::insereERecarrega(const QVariantMap &p)
{
    // The new line and the sums the database works out for it in one statement: the insert
    // runs in a block that hands on the rows of the reading. The line's sequence and number
    // come from the lines as they stand in this transaction: another desk may have added one
    // since this desk read them.
    const TipoNota &tipo = m_cadeia.tipo();
    // Pairs the name under which the value stands in p with the column it is written to; for the
    // key columns the two are the same.
    struct Entrada
    {
        QString parametro, coluna;
    };
    QList<Entrada> entradas;
    // The key columns must come first: sqlLeitura and the condition built below refer to them as
    // P$0, P$1 and so on by their index in colunasChave. With two key columns, the term is then
    // P$2 and the bank P$5.
    for (const QString &c : tipo.colunasChave)
        entradas.append({c, c});
    entradas.append({QStringLiteral("Pra"), m_c.pra});
    entradas.append({QStringLiteral("Dtv"), m_c.dtv});
    entradas.append({QStringLiteral("Vlp"), m_c.vlp});
    entradas.append({QStringLiteral("Ban"), QStringLiteral("CODBAN")});
    QStringList declaradas, usadas, colunas, chave;
    for (int i = 0; i < entradas.size(); ++i) {
        // Declaring each parameter by the type of its column lets the block follow the table's
        // definition, with no sizes or scales repeated in the text.
        declaradas << QStringLiteral("P$%1 type of column %2.%3 = ?").arg(i).arg(m_c.tabela, entradas.at(i).coluna);
        usadas << QStringLiteral(":P$%1").arg(i);
        colunas << entradas.at(i).coluna;
    }
    for (int i = 0; i < tipo.colunasChave.size(); ++i)
        chave << QStringLiteral("%1 = :P$%2").arg(tipo.colunasChave.at(i)).arg(i);
    // One output type for each column of sqlLeitura, in the same order. The loop below names them
    // R$0 to R$15 and the reading puts its columns into them by position.
    const QString saidas[] = {
        QStringLiteral("type of column %1.%2").arg(tipo.tabela, m_c.data),
        QStringLiteral("type of column %1.%2").arg(tipo.tabela, m_c.total),
        QStringLiteral("type of column %1.%2").arg(tipo.tabela, m_c.lancado),
        QStringLiteral("type of column %1.%2").arg(tipo.tabela, m_c.saldo),
        QStringLiteral("type of column %1.%2").arg(tipo.tabela, m_c.qtd),
        QStringLiteral("bigint"), QStringLiteral("bigint"), QStringLiteral("bigint"), QStringLiteral("bigint"),
        QStringLiteral("type of column %1.%2").arg(m_c.tabela, m_c.seq),
        QStringLiteral("type of column %1.%2").arg(m_c.tabela, m_c.nro),
        QStringLiteral("type of column %1.%2").arg(m_c.tabela, m_c.pra),
        QStringLiteral("type of column %1.%2").arg(m_c.tabela, m_c.dtv),
        QStringLiteral("type of column %1.%2").arg(m_c.tabela, m_c.vlp),
        QStringLiteral("varchar(255)"), QStringLiteral("type of column %1.CODBAN").arg(m_c.tabela)};
    QStringList retornos, destinos;
    for (int i = 0; i < int(std::size(saidas)); ++i) {
        retornos << QStringLiteral("R$%1 %2").arg(i).arg(saidas[i]);
        destinos << QStringLiteral(":R$%1").arg(i);
    }
    // The block finds the next sequence and number, inserts the line and then returns each row of
    // the reading through suspend. Lines with sequences 1, 2 and 4 give 5; a note with no lines
    // gives 1, because coalesce turns the missing maximum into 0.
    const QString sql =
        QStringLiteral("execute block (") + declaradas.join(QStringLiteral(", ")) + QStringLiteral(") returns (")
        + retornos.join(QStringLiteral(", ")) + QStringLiteral(") as\n")
        + QStringLiteral("declare S$ type of column %1.%2;\ndeclare N$ type of column %1.%3;\nbegin\n")
              .arg(m_c.tabela, m_c.seq, m_c.nro)
        + QStringLiteral("select coalesce(max(%1), 0) + 1, coalesce(max(%2), 0) + 1 from %3 where %4 into :S$, :N$;\n")
              .arg(m_c.seq, m_c.nro, m_c.tabela, chave.join(QStringLiteral(" and ")))
        + QStringLiteral("insert into %1 (%2, %3, %4, FLGINT) values (%5, :S$, :N$, ' ');\n")
              .arg(m_c.tabela, colunas.join(QStringLiteral(", ")), m_c.seq, m_c.nro, usadas.join(QStringLiteral(", ")))
        + QStringLiteral("for ") + sqlLeitura(QStringLiteral(" into ") + destinos.join(QStringLiteral(", ")))
        + QStringLiteral(" do suspend;\nend");
    QSqlQuery &q = m_sql.prepared(sql);
    // The parameters are declared with question marks, so they are bound by position, in the order
    // of entradas. The names in p are those of parametrosChave plus the four that SalvaLinha adds.
    for (int i = 0; i < entradas.size(); ++i)
        q.bindValue(i, p.value(entradas.at(i).parametro));
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    // The block runs as its first row is fetched: a refusal raised there (a trigger's) comes
    // with that fetch, before anything is shown.
    const bool primeira = q.next();
    if (!primeira && q.lastError().isValid())
        throw DbError(q.lastError(), sql);
    // The first row has already been fetched to bring out a refusal; passing primeira keeps mostra
    // from stepping over it and losing a line.
    mostra(q, primeira);
}

// Replaces everything shown with the rows of q. naPrimeira tells that q already stands on its
// first row. The grid and the three lists are cleared and filled together, so an index into one is
// valid in the others.
void TfmManVencimentos::mostra(QSqlQuery &q, bool naPrimeira)
{
    const int atual = grade->currentRow();
    grade->setRowCount(0);
    m_seqs.clear();
    m_nros.clear();
    m_lidos.clear();
    bool cabecalho = true;
    for (bool linha = naPrimeira || q.next(); linha; linha = q.next()) {
        // The header's values repeat on every row of the join, so they are taken from the first
        // one only, before the test that may skip that row.
        if (cabecalho) {
            m_dteFat = q.value(0).toDate();
            lbTotal->setText(tmvValor(q.value(1)));
            lbLancado->setText(tmvValor(q.value(2)));
            lbSaldo->setText(tmvValor(q.value(3)));
            m_qtd = q.value(4).toInt();
            m_totais.totGer = q.value(5).toLongLong();
            m_totais.lanNot = q.value(6).toLongLong();
            m_totais.totDup = q.value(7).toLongLong();
            m_totais.lanDup = q.value(8).toLongLong();
            cabecalho = false;
        }
        if (q.value(9).isNull() || q.value(14).isNull())
            continue;
        const int r = grade->rowCount();
        grade->insertRow(r);
        m_seqs << q.value(9).toInt();
        m_nros << q.value(10).toInt();
        // Keeps the values as the database gave them, in the order term, due date, value, bank
        // code. The guarded writes compare against these, not against the formatted text of the
        // grid.
        m_lidos << QVariantList{q.value(11), q.value(12), q.value(13), q.value(15)};
        grade->setItem(r, 0, new QTableWidgetItem(QString::number(q.value(11).toInt())));
        grade->setItem(r, 1, new QTableWidgetItem(tmvTexto(q.value(12).toDate())));
        grade->setItem(r, 2, new QTableWidgetItem(tmvValor(q.value(13))));
        grade->setItem(r, 3, new QTableWidgetItem(Database::cleaned(q.value(14)).toString()));
        // The term and the value read as numbers do, by their right edge, as in every grid.
        for (int c : {0, 2})
            grade->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Puts the selection back near where it was: with row 3 selected and three rows left, the last
    // one, row 2, is chosen. With no earlier selection (-1) it is row 0.
    if (grade->rowCount() > 0)
        grade->setCurrentCell(qBound(0, atual, grade->rowCount() - 1), 0);
}

// Opens the boxes for a line not yet written, which m_seqEditada = 0 marks; written sequences
// start at 1, so 0 cannot be mistaken for one. The due date starts at the note's own date,
// matching the term of 0.
void TfmManVencimentos::novaLinha()
{
    m_emLinha = true;
    m_seqEditada = 0;
    EdPra->setText(QStringLiteral("0"));
    EdDtv->setText(tmvTexto(m_dteFat));
    EdVlp->setText(QStringLiteral("0,00"));
    EdCodBan->setText(QStringLiteral("888"));
    // The bank's name when this run of the chain has already met it (no statement for it).
    EdNomBan->setText(m_cadeia.bancos().value(888));
    // The boxes must be enabled before the focus is set, since a disabled widget does not take it.
    for (QLineEdit *e : {EdPra, EdDtv, EdVlp, EdCodBan})
        e->setEnabled(true);
    EdPra->setFocus();
    EdPra->selectAll();
}

void TfmManVencimentos::editaLinha()
{
    const int r = grade->currentRow();
    if (r < 0)
        return;
    m_emLinha = true;
    m_seqEditada = m_seqs.at(r);
    EdPra->setText(grade->item(r, 0)->text());
    EdDtv->setText(grade->item(r, 1)->text());
    EdVlp->setText(grade->item(r, 2)->text());
    // Splits the cell's label back into code and name: "12 - ABC - SP" gives "12" up to the first
    // space, and "ABC - SP" after the first separator, so a name that itself holds a dash stays
    // whole.
    EdCodBan->setText(grade->item(r, 3)->text().section(QLatin1Char(' '), 0, 0));
    EdNomBan->setText(grade->item(r, 3)->text().section(QStringLiteral(" - "), 1));
    for (QLineEdit *e : {EdPra, EdDtv, EdVlp, EdCodBan})
        e->setEnabled(true);
    EdPra->setFocus();
}

void TfmManVencimentos::saiDaLinha()
{
    // Lowered before the boxes are disabled: disabling the focused box moves the focus, and with
    // m_emLinha still set that would run the exit checks and save the line.
    m_emLinha = false;
    for (QLineEdit *e : {EdPra, EdDtv, EdVlp, EdCodBan})
        e->setEnabled(false);
    grade->setFocus();
}

// The term decides the due date: 30 days from 10/01 gives 09/02. An empty term counts as 0.
void TfmManVencimentos::EdPraExit()
{
    if (!m_emLinha)
        return;
    EdDtv->setText(tmvTexto(m_dteFat.addDays(EdPra->text().toInt())));
    // Going on from a term: the bank slips skip the due date it gave.
    if (pulaVencimento() && EdPra->text().toInt() != 0 && QApplication::focusWidget() == EdDtv)
        EdVlp->setFocus();
}

void TfmManVencimentos::EdDtvExit()
{
    if (!m_emLinha)
        return;
    const QDate d = tmvData(EdDtv->text());
    if (!d.isValid()) {
        // Digits that make no date are refused as such; an empty box waits for the save.
        if (EdDtv->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
            ErroNoCampo(VencimentosNota::DataInvalida, EdDtv);
        return;
    }
    if (d < m_dteFat)
        ErroNoCampo(QStringLiteral("Data de Vencimento Inferior a Data de Emissao do Faturamento."), EdDtv);
    // The term follows a date typed by hand: 25/01 on a note of 10/01 gives 15. Term and date thus
    // agree, and leaving the term again works out the same date instead of replacing it.
    EdPra->setText(QString::number(qMax<qint64>(0, m_dteFat.daysTo(d))));
}

// Checks the typed bank code and shows its name. A code that passes is kept in m_bancoConferido,
// which spares SalvaLinha a second check.
void TfmManVencimentos::EdCodBanExit()
{
    const int banco = EdCodBan->text().toInt();
    // A bank found once in this run of the chain is not looked up again.
    const QHash<int, QString> &bancos = m_cadeia.bancos();
    if (const auto it = bancos.constFind(banco); it != bancos.cend()) {
        EdNomBan->setText(*it);
        m_bancoConferido = banco;
        return;
    }
    // Cleared before the query, so that a failed or empty lookup does not leave an earlier code
    // standing as checked.
    m_bancoConferido = -1;
    QSqlQuery &q = executa(QStringLiteral("select NOMBAN from FinBan where CODBAN = :CodBan"), {{QStringLiteral("CodBan"), banco}});
    if (!q.next()) {
        EdNomBan->clear();
        ErroNoCampo(TMV_BANCO, EdCodBan);
    }
    EdNomBan->setText(Database::cleaned(q.value(0)).toString());
    // The names are kept in the chain, not in this form, so other steps that use the same chain
    // can find them without a query.
    m_cadeia.bancos().insert(banco, EdNomBan->text());
    m_bancoConferido = banco;
}

// Searches for a bank from its box: F1 opens the bank search form, any other key goes to
// PesquisaPorTecla. If nothing is picked, codigo stays 0 and the box keeps its content.
void TfmManVencimentos::EdCodBanPesquisa(int tecla)
{
    if (!m_emLinha)
        return;
    int codigo = 0;
    QString nome;
    if (tecla == Qt::Key_F1) {
        TfmPsqBan d(this);
        d.Executa();
        if (d.CodBan() > 0) {
            codigo = int(d.CodBan());
            nome = d.NomBan();
        }
    } else {
        PesquisaPorTecla(tecla, this, QStringLiteral("B"), [](CamposAuxPesquisa &) {},
                         [&](const CamposAuxPesquisa &r) {
                             codigo = r.CodBan;
                             nome = r.NomBan;
                         });
    }
    if (codigo > 0) {
        // A picked bank counts as checked and known: it goes into the chain's names and into
        // m_bancoConferido, so leaving the box or saving makes no query for it.
        EdCodBan->setText(QString::number(codigo));
        EdNomBan->setText(nome.trimmed());
        m_cadeia.bancos().insert(codigo, EdNomBan->text());
        m_bancoConferido = codigo;
    }
    EdCodBan->setFocus();
}

// Checks the open line, writes it and reads the note again. The checks come before the
// transaction, and they count on ErroNoCampo not returning: nothing after them stops a bad value.
void TfmManVencimentos::SalvaLinha()
{
    if (!m_emLinha)
        return;
    const int banco = EdCodBan->text().toInt();
    // The bank found when it was left needs no second look.
    if (banco != m_bancoConferido)
        EdCodBanExit();
    if (m_c.valorObrigatorio) {
        // The line keeps its value in cents: one that rounds to 0,00 (0,004) is no value either.
        const std::optional<Decimal> v = Decimal::fromBrazilian(EdVlp->text().trimmed());
        if (!v || (v->fits(2) && v->rounded(2).isZero()))
            ErroNoCampo(QStringLiteral("Valor da Parcela para o Vencimento não Informado"), EdVlp);
    }
    const QDate dtv = tmvData(EdDtv->text());
    // Also catches the empty date that EdDtvExit lets pass.
    if (!dtv.isValid())
        ErroNoCampo(VencimentosNota::DataInvalida, EdDtv);
    if (dtv < m_dteFat)
        ErroNoCampo(QStringLiteral("Data de Vencimento Informada Inferior a Data de Faturamento."), EdDtv);
    const VencimentosNota::Valor lido = VencimentosNota::leValor(EdVlp->text());
    if (!lido.erro.isEmpty())
        ErroNoCampo(lido.erro, EdVlp);
    const std::optional<Decimal> valor = lido.valor;
    QVariantMap p = parametrosChave();
    p.insert(QStringLiteral("Pra"), EdPra->text().toInt());
    p.insert(QStringLiteral("Dtv"), dtv);
    p.insert(QStringLiteral("Vlp"), QVariant::fromValue(valor ? *valor : Decimal()));
    p.insert(QStringLiteral("Ban"), banco);
    const bool nova = m_seqEditada == 0;
    // Copied because novaLinha resets the field, while the sequence is still needed to find the
    // line again after the reload, when its row may have changed.
    const int seq = m_seqEditada;
    try {
        // The write and the new read share one transaction and the commit comes last, so the sums
        // read already include this line, and an error in either step is thrown before anything is
        // committed.
        TransactionScope t;
        if (nova) {
            insereERecarrega(p);
        } else {
            // Only what changed is written, and only over what this desk read.
            const int r = m_seqs.indexOf(seq);
            // The line may have dropped out of the list since it was opened; it is then reported
            // as not found, because there are no read values to guard the write with.
            if (r < 0)
                throw UpdateConflictError(UpdateConflictError::naoEncontrado());
            const QVariantList &lido = m_lidos.at(r);
            escritaLinha(r)
                .altera(m_c.pra, lido.at(0), p.value(QStringLiteral("Pra")))
                .altera(m_c.dtv, lido.at(1), p.value(QStringLiteral("Dtv")))
                .altera(m_c.vlp, lido.at(2), p.value(QStringLiteral("Vlp")))
                .altera(QStringLiteral("CODBAN"), lido.at(3), p.value(QStringLiteral("Ban")))
                .atualiza();
            recarrega();
        }
        t.commit();
    } catch (...) {
        // The line stays open with what was typed, and the focus returns to its first box so that
        // it can be corrected; the error itself goes on to the caller.
        EdPra->setFocus();
        throw;
    }
    gravou();
    const int r = m_seqs.indexOf(seq);
    // After a new line another is offered, so several can be typed in a row. After a change this
    // happens only if the form asks for it and the line was the last: number 3 of 3, for example.
    if (nova || (novaAposAUltima() && r >= 0 && m_nros.at(r) == m_qtd)) {
        novaLinha();
    } else {
        if (r >= 0)
            grade->setCurrentCell(r, 0);
        saiDaLinha();
    }
}

// Deletes the selected line provided its four values are still those this desk read. The list is
// read again before the commit, so the count tested below no longer includes the deleted line.
void TfmManVencimentos::excluiLinha()
{
    const int r = grade->currentRow();
    if (r < 0)
        return;
    const QVariantList &lido = m_lidos.at(r);
    {
        TransactionScope t;
        escritaLinha(r)
            .exige(m_c.pra, lido.at(0))
            .exige(m_c.dtv, lido.at(1))
            .exige(m_c.vlp, lido.at(2))
            .exige(QStringLiteral("CODBAN"), lido.at(3))
            .exclui();
        recarrega();
        t.commit();
    }
    gravou();
    if (m_qtd <= 0)
        novaLinha();
}

// Starts a guarded write aimed at one line: the note's key plus the line's sequence. Columns and
// values are paired by index, so valoresChave must follow the order of colunasChave. r must be a
// valid row of m_seqs.
EscritaGuardada TfmManVencimentos::escritaLinha(int r) const
{
    const TipoNota &tipo = m_cadeia.tipo();
    const QVariantList valores = tipo.valoresChave(m_chave);
    EscritaGuardada e(m_c.tabela);
    for (int i = 0; i < tipo.colunasChave.size(); ++i)
        e.chave(tipo.colunasChave.at(i), valores.at(i));
    e.chave(m_c.seq, m_seqs.at(r));
    return e;
}

void TfmManVencimentos::continua()
{
    // Cleared before querBoletos runs, so a refusal left from an earlier pass does not suppress
    // the question below.
    m_cadeia.defineBoletosRecusados(false);
    // querBoletos is not called when the total for slips is zero, because the left side already
    // decides the result.
    const bool comBoletos = m_totais.totDup != 0 && querBoletos();
    const PassoNota proximo = m_cadeia.seguinte(m_c.passo, comBoletos);
    // The confirmation comes only when issuing is the next step and no slip refusal is marked. Any
    // answer other than 1 stops here and leaves EmissaoConcluida as it was, so bContinuarClick
    // stays on this step.
    if (proximo == PassoNota::Emissao && !m_cadeia.boletosRecusados()
        && MostraMensagem(QString::fromUtf8(textos().pergunta), QStringLiteral("S")) != 1)
        return;
    EmissaoConcluida = segue(m_c.passo, comBoletos);
}

void TfmManVencimentos::bContinuarClick()
{
    if (m_emLinha) {
        if (salvaAoContinuar())
            SalvaLinha();
        // Needed after a save too: saving a new line opens another one, which is dropped here.
        // When salvaAoContinuar says no, the typed line is dropped without being written.
        m_saindo = true;
        saiDaLinha();
        m_saindo = false;
    }
    confereContinuar();
    // Tested after the line is settled, since a save reads the sums again. An empty text means
    // they are accepted.
    const QString erro = confereTotais();
    if (!erro.isEmpty())
        ErroNoCampo(erro);
    continua();
    if (EmissaoConcluida)
        accept();
    else
        grade->setFocus();
}

QString TfmManVencimentos::confereTotais()
{
    // The sums as the last write read them back.
    return m_c.passo == PassoNota::Boletos ? VencimentosNota::confereBoletos(m_totais)
                                           : VencimentosNota::confereParcelas(m_totais);
}

// Works in two stages: with a line open it only drops that line and goes back to the grid; pressed
// again from there, it closes the step with reject.
void TfmManVencimentos::bRetornarClick()
{
    if (m_emLinha) {
        m_saindo = true;
        saiDaLinha();
        m_saindo = false;
        return;
    }
    reject();
}

bool TfmManVencimentos::eventFilter(QObject *o, QEvent *e)
{
    // A box of the line entered by a key or by the step itself (the line opened for a change,
    // the value reached straight from a bank slip's term) holds what it shows selected, so that
    // what is typed replaces it instead of joining it ("0,00" and 100 typed made 0,00100; a
    // term of 15 and 2 typed made 152, and the term drops Backspace).
    if (e->type() == QEvent::FocusIn && (o == EdPra || o == EdVlp || o == EdCodBan))
        selectOnEntry(static_cast<QLineEdit *>(o), static_cast<QFocusEvent *>(e)->reason());
    if (e->type() != QEvent::KeyPress)
        return TfmPassoNota::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    bool usado = false;
    // Runs the key actions under the guard, since they query and write to the database from within
    // event delivery. usado carries the outcome out of the lambda and decides whether the base
    // class still sees the key.
    Application::guard([&] {
        if (o == EdPra && k->key() == Qt::Key_Backspace) {
            // The term takes digits only: every other character, Backspace included, is dropped
            // (the whole term is selected on entry, so a digit typed replaces it).
            usado = true;
        } else if (o == EdCodBan && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2)) {
            usado = true;
            EdCodBanPesquisa(k->key());
        } else if (o == grade) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                editaLinha();
                usado = true;
            } else if (k->key() == Qt::Key_Down && grade->currentRow() >= 0
                       && m_nros.value(grade->currentRow()) == m_qtd) {
                // Down on the last line, whose number equals the header's count, opens a new one;
                // on the other lines the grid moves as usual.
                novaLinha();
                usado = true;
            } else if (k->key() == Qt::Key_Delete) {
                excluiLinha();
                usado = true;
            }
        }
    });
    return usado || TfmPassoNota::eventFilter(o, e);
}

// The continue key is accepted only from the grid with no line open, so it cannot carry on over a
// line still being typed.
bool TfmManVencimentos::continuaPorTecla() const { return !m_emLinha && focusWidget() == grade; }

// teclaF8 is called for F8 alone, and its result tells whether the key was used.
bool TfmManVencimentos::teclaDoPasso(QKeyEvent *e) { return e->key() == Qt::Key_F8 && teclaF8(); }
