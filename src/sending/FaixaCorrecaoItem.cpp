/*
 * Shows one item of a note at a time in a strip and lets its tax codes, unit and optional texts be
 * corrected and written back. A caller opens an item with abre, which fills the boxes and
 * remembers what was read. Enter walks the boxes through trataTecla and, on the last one, grava
 * checks the values, writes them in a transaction and opens the next item of the note. Esc, or the
 * end of the walk, goes through fecha, which hides the strip and tells by its signal whether
 * something was written since it was opened. The item's number drives the walk, while its sequence
 * value identifies the row to be written.
 */
#include "sending/FaixaCorrecaoItem.h"

#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSqlQuery>

#include "controls/Mensagens.h"
#include "lookup/Lookups.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/widgets/Application.h"

namespace {
// Makes a sunken, right-aligned read-only panel owned by `pai`; adding it to a layout is left to
// the caller.
QLabel *faixaPainel(QWidget *pai, const char *nome, int largura)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(largura);
    return l;
}

// Fixed decimals with Brazilian separators whatever the system's locale: 1234.5 with 2 places
// gives "1.234,50". A null would come out as zero, so abre tests for null first.
QString faixaNumero(const QVariant &v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', casas);
}
} // namespace

// The order in which boxes and panels are created here is their order on screen, since they go
// into the layout one after the other.
FaixaCorrecaoItem::FaixaCorrecaoItem(const TipoNota &tipo, QWidget *pai) : QFrame(pai), m_tipo(tipo)
{
    setObjectName(QStringLiteral("pnalterar"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    pnCodIte = faixaPainel(this, "pnCodIte", 110);
    pnCodIte->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->addWidget(pnCodIte);
    // The object name matters beyond styling: confere and confereCodigo name the failing box by it
    // and grava finds the box with findChild. Renaming one here means renaming it there too.
    auto edicao = [&](const char *nome, int largura, const QString &aceita, int tamanho) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setFixedWidth(largura);
        e->setMaxLength(tamanho);
        // An empty pattern means free text, so no validator is set; otherwise the validator
        // belongs to the box and goes with it.
        if (!aceita.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(aceita), e));
        // The keys and the focus checks reach the strip through this filter; a box without it
        // would ignore Enter, Esc and F1.
        e->installEventFilter(this);
        l->addWidget(e);
        return e;
    };
    EdCodCfo = edicao("EdCodCfo", 60, QStringLiteral("[0-9.]*"), 10);
    EdClsIpi = edicao("EdClsIpi", 90, QStringLiteral("[0-9.]*"), 30);
    EdCodSt1 = edicao("EdCodSt1", 30, QStringLiteral("[0-9]*"), 1);
    EdCodSt1->setToolTip(QStringLiteral("Situação Tributária 1"));
    EdCodSt2 = edicao("EdCodSt2", 36, QStringLiteral("[0-9]*"), 3);
    EdCodSt2->setToolTip(QStringLiteral("Situação Tributária 2"));
    EdCodUnd = edicao("EdCodUnd", 48, QString(), 6);
    const CorrecaoItensTipo &c = tipo.correcaoItens;
    // The two text boxes exist just for kinds that name a column for them. For other kinds the
    // pointer stays null, so every use elsewhere tests it first.
    if (!c.colunaDescricao.isEmpty()) {
        Eddespe2 = edicao("Eddespe2", 220, QString(), 70);
        Eddespe2->setToolTip(QStringLiteral("Descrição do item"));
    }
    if (!c.colunaObservacao.isEmpty()) {
        Edobspe2 = edicao("Edobspe2", 220, QString(), 100);
        Edobspe2->setToolTip(QStringLiteral("Observação do item"));
    }
    pnQtdIte = faixaPainel(this, "pnQtdIte", 80);
    pnVlqIte = faixaPainel(this, "pnVlqIte", 80);
    pnTotIte = faixaPainel(this, "pnTotIte", 80);
    pnIcmIte = faixaPainel(this, "pnIcmIte", 36);
    pnIpiIte = faixaPainel(this, "pnIpiIte", 30);
    pnTotIpi = faixaPainel(this, "pnTotIpi", 80);
    for (QLabel *p : {pnQtdIte, pnVlqIte, pnTotIte, pnIcmIte, pnIpiIte, pnTotIpi})
        l->addWidget(p);
    l->addStretch();
    // Starts hidden; abre shows it once an item has been read. While it is hidden, trataTecla
    // handles no key.
    hide();
}

// The strip needs both a correction setup and an item table, because abre builds its statement
// from the two.
bool FaixaCorrecaoItem::serve(const TipoNota &tipo)
{
    return tipo.correcaoItens.ativa() && !tipo.tabelaItens.isEmpty();
}

// Dots are dropped before the test, so "8471.30.12" becomes "84713012" and passes, while
// "0000.00.00" fails because its first digit fills all eight places. An empty code passes here;
// whether it is required is decided by confere.
bool FaixaCorrecaoItem::ncmValido(const QString &ncm)
{
    QString d = ncm.trimmed();
    d.remove(QLatin1Char('.'));
    if (d.isEmpty())
        return true;
    if (d.size() != 8)
        return false;
    for (QChar c : d)
        if (!c.isDigit())
            return false;
    return d.count(d.at(0)) != d.size();
}

// Looks the code up in the table that belongs to its column. An empty value and a column without a
// table both give no failure: the first lets the person move on with a box still blank, and
// confere refuses it at the write.
std::optional<FaixaCorrecaoItem::Falha> FaixaCorrecaoItem::confereCodigo(const QString &coluna, const QString &valor)
{
    struct Tabela
    {
        const char *coluna, *tabela, *mensagem, *controle;
    };
    // Column names are matched without regard to case. Table and column names go into the SQL text
    // from this fixed list, while the typed value is bound.
    static const Tabela kTabelas[] = {
        {"CODST1", "EstSt1", "Situação tributária informada não localizada.", "EdCodSt1"},
        {"CODST2", "EstSt2", "Situação tributária informada não localizada.", "EdCodSt2"},
        {"CODUND", "EstUnd", "Unidade de medida informada não localizada.", "EdCodUnd"},
    };
    // The unit is kept in capitals, as it is written.
    const QString v = coluna.compare(QLatin1String("CODUND"), Qt::CaseInsensitive) == 0 ? valor.trimmed().toUpper()
                                                                                         : valor.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    for (const Tabela &t : kTabelas) {
        if (coluna.compare(QLatin1String(t.coluna), Qt::CaseInsensitive) != 0)
            continue;
        const int achados = Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :V")
                                                 .arg(QLatin1String(t.tabela), QLatin1String(t.coluna)),
                                             {{QStringLiteral("V"), v}})
                                .toInt();
        if (achados > 0)
            return std::nullopt;
        return Falha{QString::fromUtf8(t.mensagem), QString::fromLatin1(t.controle)};
    }
    return std::nullopt;
}

// Checks in the order of the boxes and stops at the first failure, so the focus goes to the
// leftmost box at fault. The blank tests come before the look-ups because confereCodigo accepts a
// blank.
std::optional<FaixaCorrecaoItem::Falha> FaixaCorrecaoItem::confere(const QVariantMap &v, bool ncmObrigatorio)
{
    const QString obrigatorio = QStringLiteral("Campo de preenchimento obrigatório não informado.");
    auto texto = [&](const char *c) { return v.value(QLatin1String(c)).toString().trimmed(); };
    if (texto("CODCFO").isEmpty())
        return Falha{obrigatorio, QStringLiteral("EdCodCfo")};
    if (ncmObrigatorio && texto("CLSIPI").isEmpty())
        return Falha{obrigatorio, QStringLiteral("EdClsIpi")};
    if (!ncmValido(texto("CLSIPI")))
        return Falha{QStringLiteral("Conteudo invalido. O NCM tem 8 dígitos, não todos iguais (por exemplo 8471.30.12)."),
                     QStringLiteral("EdClsIpi")};
    // Three required codes, each tested for blank and then against its table, which costs one
    // query per code.
    for (const auto &[c, controle] : {std::pair{"CODST1", "EdCodSt1"}, std::pair{"CODST2", "EdCodSt2"},
                                      std::pair{"CODUND", "EdCodUnd"}}) {
        if (texto(c).isEmpty())
            return Falha{obrigatorio, QString::fromLatin1(controle)};
        if (auto f = confereCodigo(QLatin1String(c), texto(c)))
            return f;
    }
    return std::nullopt;
}

// Reads the item and fills the strip. When there is no such item it returns false before touching
// the boxes or the remembered note and number; grava relies on this to end its walk.
bool FaixaCorrecaoItem::abre(const ChaveNota &nota, int nroItem)
{
    const CorrecaoItensTipo &c = m_tipo.correcaoItens;
    // The positions of this list are used as fixed indexes below: 0 the sequence, 1 the product
    // code, 2 to 6 the codes and unit, 7 to 12 the panels, 13 the description, 14 the observation.
    // A new column must go at the end or the indexes must move with it.
    QStringList colunas = {QStringLiteral("i.") + c.colunaSeq,
                           QStringLiteral("i.CODCLP || '-' || i.CODGRU || '.' || i.CODSUB || '.' || i.CODPRO"),
                           QStringLiteral("i.CODCFO"),
                           QStringLiteral("i.CLSIPI"),
                           QStringLiteral("i.CODST1"),
                           QStringLiteral("i.CODST2"),
                           QStringLiteral("i.CODUND")};
    // A panel the kind has no column for reads a literal NULL, which keeps the later positions in
    // place and leaves the panel blank. With three panel columns, positions 7 to 9 hold values and
    // 10 to 12 are NULL.
    for (int i = 0; i < 6; ++i)
        colunas << (i < c.colunasPaineis.size() && !c.colunasPaineis.at(i).isEmpty() ? QStringLiteral("i.") + c.colunasPaineis.at(i)
                                                                                   : QStringLiteral("NULL"));
    colunas << (c.colunaDescricao.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("i.") + c.colunaDescricao);
    colunas << (c.colunaObservacao.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("i.") + c.colunaObservacao);
    QVariantMap p = m_tipo.parametrosChave(nota);
    p.insert(QStringLiteral("NRO"), nroItem);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                     + m_tipo.tabelaItens + QStringLiteral(" i WHERE ") + m_tipo.condicaoChave(QStringLiteral("i."))
                                     + QStringLiteral(" AND i.") + c.colunaNro + QStringLiteral(" = :NRO"),
                                 p);
    if (!q.next())
        return false;
    auto t = [&](int i) { return Database::cleaned(q.value(i)).toString().trimmed(); };
    // From here the item is the current one: the number leads to the next item and the sequence
    // value is the key of the write.
    m_nota = nota;
    m_nro = nroItem;
    m_seq = q.value(0).toInt();
    pnCodIte->setText(t(1));
    EdCodCfo->setText(t(2));
    EdClsIpi->setText(t(3));
    EdCodSt1->setText(t(4));
    EdCodSt2->setText(t(5));
    EdCodUnd->setText(t(6));
    // A null shows as a blank panel, not as "0,00".
    auto numero = [&](int i, int casas) { return q.value(i).isNull() ? QString() : faixaNumero(q.value(i), casas); };
    pnQtdIte->setText(numero(7, 4));
    pnVlqIte->setText(numero(8, 4));
    pnTotIte->setText(numero(9, 2));
    pnIcmIte->setText(q.value(10).isNull() ? QString() : QString::number(q.value(10).toDouble(), 'f', 0));
    pnIpiIte->setText(q.value(11).isNull() ? QString() : QString::number(q.value(11).toDouble(), 'f', 0));
    pnTotIpi->setText(numero(12, 2));
    if (Eddespe2)
        Eddespe2->setText(Database::cleaned(q.value(13)).toString().trimmed());
    if (Edobspe2)
        Edobspe2->setText(Database::cleaned(q.value(14)).toString().trimmed());
    // What the strip shows, as read (a null stays null): the guards of its write.
    const auto lido = [&](int i) {
        return q.value(i).isNull() ? QVariant() : QVariant(Database::cleaned(q.value(i)).toString().trimmed());
    };
    // The keys must be the same column names that valores uses, since grava looks up the old value
    // of each new one by its key.
    m_lido = {{QStringLiteral("CODCFO"), lido(2)}, {QStringLiteral("CLSIPI"), lido(3)}, {QStringLiteral("CODST1"), lido(4)},
              {QStringLiteral("CODST2"), lido(5)}, {QStringLiteral("CODUND"), lido(6)}};
    if (!c.colunaDescricao.isEmpty())
        m_lido.insert(c.colunaDescricao, lido(13));
    if (!c.colunaObservacao.isEmpty())
        m_lido.insert(c.colunaObservacao, lido(14));
    show();
    // Brings the strip above its sibling widgets; its filled background keeps them from showing
    // through.
    raise();
    EdCodCfo->setFocus();
    EdCodCfo->selectAll();
    return true;
}

// The boxes' contents by column name, trimmed as abre trims what it read, so that blanks at the
// ends do not count as a change. The unit goes out in capitals: "kg" typed gives "KG".
QVariantMap FaixaCorrecaoItem::valores() const
{
    QVariantMap v{{QStringLiteral("CODCFO"), EdCodCfo->text().trimmed()},
                  {QStringLiteral("CLSIPI"), EdClsIpi->text().trimmed()},
                  {QStringLiteral("CODST1"), EdCodSt1->text().trimmed()},
                  {QStringLiteral("CODST2"), EdCodSt2->text().trimmed()},
                  {QStringLiteral("CODUND"), EdCodUnd->text().trimmed().toUpper()}};
    if (Eddespe2)
        v.insert(m_tipo.correcaoItens.colunaDescricao, Eddespe2->text().trimmed());
    if (Edobspe2)
        v.insert(m_tipo.correcaoItens.colunaObservacao, Edobspe2->text().trimmed());
    return v;
}

// Writes the item and moves to the next. It leaves by exception when a check or the write fails,
// so callers run it under Application::guard, as trataTecla does.
void FaixaCorrecaoItem::grava()
{
    const CorrecaoItensTipo &c = m_tipo.correcaoItens;
    const QVariantMap v = valores();
    if (const auto f = confere(v, c.ncmObrigatorio))
        ErroNoCampo(f->mensagem, findChild<QWidget *>(f->controle)); // stops here: the strip stays open
    // Key columns, typed values and the sequence share one map: the procedure call binds from it
    // by name, and the guarded write takes its key values from it.
    QVariantMap p = m_tipo.parametrosChave(m_nota);
    p.insert(v);
    p.insert(QStringLiteral("SEQ_ITEM"), m_seq);
    try {
        TransactionScope t;
        if (c.procedimentoGravacao.isEmpty()) {
            // Only what the strip changed, each over what it showed: a code another desk set
            // meanwhile is kept, or reported when this desk changed it too.
            EscritaGuardada e(m_tipo.tabelaItens);
            // The note's key and the item's sequence together narrow the update to the row that
            // was read.
            for (const QString &k : m_tipo.colunasChave)
                e.chave(k, p.value(k));
            e.chave(c.colunaSeq, m_seq);
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                // The old value may be null, which differs from an empty text; the test below
                // depends on that difference.
                const QVariant antigo = m_lido.value(it.key());
                // A box left empty over a column that had nothing writes nothing.
                const bool vazio = it.value().toString().isEmpty() && antigo.isNull();
                e.altera(it.key(), antigo, vazio ? QVariant() : it.value());
            }
            e.atualiza();
        } else {
            // The arguments are positional: the note's key columns in the kind's order, the
            // sequence, then the five codes. The order must match the procedure's own parameters.
            QStringList argumentos;
            for (const QString &k : m_tipo.colunasChave)
                argumentos << QLatin1Char(':') + k;
            argumentos << QStringLiteral(":SEQ_ITEM") << QStringLiteral(":CODCFO") << QStringLiteral(":CLSIPI")
                       << QStringLiteral(":CODST1") << QStringLiteral(":CODST2") << QStringLiteral(":CODUND");
            Database::exec(QStringLiteral("EXECUTE PROCEDURE ") + c.procedimentoGravacao + QLatin1Char('(')
                               + argumentos.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           p);
        }
        // Nothing is kept unless this is reached; an exception before it leaves the scope
        // uncommitted.
        t.commit();
    } catch (...) {
        // Rolled back: the item stays in the strip as typed, its CFOP first; the error is shown.
        EdCodCfo->setFocus();
        EdCodCfo->selectAll();
        throw;
    }
    // Set after the commit and kept across the items of the walk, so that leaving a later item
    // with Esc still reports the earlier writes.
    m_gravou = true;
    // The walk ends at the note's count of items (or at the last item there is).
    int quantidade = 0;
    if (!c.colunaQuantidade.isEmpty())
        quantidade = Database::scalar(QStringLiteral("SELECT COALESCE(%1, 0) FROM %2 WHERE %3")
                                          .arg(c.colunaQuantidade, m_tipo.tabela, m_tipo.condicaoChave()),
                                      m_tipo.parametrosChave(m_nota))
                         .toInt();
    // With a count of 3, saving item 2 opens item 3 and saving item 3 closes. A count of 0 (no
    // column, or null) sets no limit, and the walk closes when abre finds no next item.
    if ((quantidade > 0 && m_nro >= quantidade) || !abre(m_nota, m_nro + 1))
        fecha();
}

// Hiding can move the focus out of a box; the flag keeps eventFilter from checking a code that is
// being abandoned. The state is cleared before the signal, so a receiver that opens the strip
// again starts afresh.
void FaixaCorrecaoItem::fecha()
{
    m_fechando = true;
    hide();
    m_fechando = false;
    const bool gravou = m_gravou;
    m_gravou = false;
    m_nro = 0;
    emit fechou(gravou);
}

// An empty answer also serves as the test that a widget is not one of the three code boxes, and
// eventFilter's cast to QLineEdit rests on it.
QString FaixaCorrecaoItem::colunaDoCodigo(QObject *o) const
{
    if (o == EdCodSt1)
        return QStringLiteral("CODST1");
    if (o == EdCodSt2)
        return QStringLiteral("CODST2");
    if (o == EdCodUnd)
        return QStringLiteral("CODUND");
    return {};
}

// Opens the search dialog of the box's code. A blank choice leaves the typed text as it was, and
// the focus returns to the box either way. False means that the box has no search.
bool FaixaCorrecaoItem::pesquisa(QLineEdit *e)
{
    QString escolhido;
    if (e == EdCodSt1) {
        TfmPsqSt1 d(this);
        d.Executa();
        escolhido = d.CodSt1();
    } else if (e == EdCodSt2) {
        TfmPsqSt2 d(this);
        d.Executa();
        escolhido = d.CodSt2();
    } else if (e == EdCodUnd) {
        TfmPsqUnd d(this);
        d.Executa();
        escolhido = d.CodUnd();
    } else {
        return false;
    }
    if (!escolhido.trimmed().isEmpty())
        e->setText(escolhido.trimmed());
    e->setFocus();
    return true;
}

bool FaixaCorrecaoItem::eventFilter(QObject *o, QEvent *e)
{
    // A key that was handled stops here, so the box and its parents do not act on it again.
    if (e->type() == QEvent::KeyPress && trataTecla(o, static_cast<QKeyEvent *>(e)->key()))
        return true;
    if (e->type() == QEvent::FocusIn && !colunaDoCodigo(o).isEmpty())
        emit entrouCodigo();
    // Leaving a code box by Tab or the mouse checks its code (Enter checks it before it moves).
    if (e->type() == QEvent::FocusOut && isVisible() && !m_fechando) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        const QString coluna = colunaDoCodigo(o);
        // Other reasons, such as a window losing activation, a popup or setFocus called by the
        // code, bring no check. This also keeps the Enter path from checking the same code twice.
        if (!coluna.isEmpty() && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)) {
            auto *edit = static_cast<QLineEdit *>(o);
            // The failure is raised inside the guard because an exception must not pass through
            // Qt's event delivery.
            if (const auto f = confereCodigo(coluna, edit->text()))
                Application::guard([&] { ErroNoCampo(f->mensagem, edit); });
        }
    }
    return QFrame::eventFilter(o, e);
}

// True means the key was used up. Esc closes without writing the current item; F1 outside a code
// box is left to others.
bool FaixaCorrecaoItem::trataTecla(QObject *o, int tecla)
{
    if (!isVisible())
        return false;
    if (tecla == Qt::Key_Escape) {
        fecha();
        return true;
    }
    if (tecla == Qt::Key_F1) {
        auto *e = qobject_cast<QLineEdit *>(o);
        if (e && !colunaDoCodigo(o).isEmpty()) {
            Application::guard([&] { pesquisa(e); });
            return true;
        }
        return false;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // The order of the Enter walk. Missing text boxes are left out, which makes the last
        // existing box the one that saves, and keeps a null pointer from being found in the list.
        QList<QLineEdit *> ordem = {EdCodCfo, EdClsIpi, EdCodSt1, EdCodSt2, EdCodUnd};
        for (QLineEdit *e : {Eddespe2, Edobspe2})
            if (e)
                ordem << e;
        const int i = ordem.indexOf(qobject_cast<QLineEdit *>(o));
        if (i < 0)
            return false;
        // A wrong code leaves this block by exception before the focus moves, so the person stays
        // on the box. Enter still counts as handled, even when the check or the write fails.
        Application::guard([&] {
            const QString coluna = colunaDoCodigo(o);
            if (!coluna.isEmpty())
                if (const auto f = confereCodigo(coluna, ordem.at(i)->text()))
                    ErroNoCampo(f->mensagem, ordem.at(i));
            if (i + 1 < ordem.size()) {
                ordem.at(i + 1)->setFocus();
                ordem.at(i + 1)->selectAll();
            } else {
                grava();
            }
        });
        return true;
    }
    return false;
}
