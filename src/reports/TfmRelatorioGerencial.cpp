/*
 * Runs a family of management reports on one form, shaped by the declaration and the extras of the
 * Relatorio passed in. The constructor places the pattern lookup, pick lists and option groups
 * m_extras asks for; widgets a report does not use stay null, and later methods test for that.
 * Before a search antesDaPesquisa() renews the source, while completaFiltro() checks the dates and
 * sorts the choices into textos, for the printed header, and opcoes, for what narrows the rows.
 * tipoDoPadrao() decides the type under which a typed pattern code is looked up.
 */
#include "reports/TfmRelatorioGerencial.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "controls/Mensagens.h"
#include "lookup/Lookups.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "services/ContextoLogin.h"

namespace {

/// The logged company issues NF-e.
bool tgEmpresaNFe()
{
    // A flag that is blank, or anything but "Sim" after trimming, counts as no.
    return Database::cleaned(Database::scalar(QStringLiteral("Select GerEmp.FlgNfe From GerEmp Where GerEmp.CodEmp = :Cod"),
                                              {{QStringLiteral("Cod"), ContextoAtual().codEmp}}))
               .toString()
               .trimmed()
           == QLatin1String("Sim");
}

QString tgNomeObjeto(RelatoriosGerenciais::Relatorio r)
{
    using R = RelatoriosGerenciais::Relatorio;
    // Without a default the compiler can warn of an enumerator left out; DevolucoesAcertos breaks
    // out to the name after the switch.
    switch (r) {
    case R::ResumoSaidas:
        return QStringLiteral("fmFatR02");
    case R::ResumoCanceladas:
        return QStringLiteral("fmFatR03");
    case R::OutrasEmitidas:
        return QStringLiteral("fmFatR04");
    case R::OutrasCanceladas:
        return QStringLiteral("fmFatR05");
    case R::ItensFaturados:
        return QStringLiteral("fmFatR09");
    case R::PedidosFaturados:
        return QStringLiteral("fmFatR12");
    case R::DevolucoesPedidos:
        return QStringLiteral("fmFatR11");
    case R::DevolucoesAcertos:
        break;
    }
    return QStringLiteral("fmFatR01");
}

// Separators alone, as in "  /  /    ", do not make a date.
bool tgTemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

TfmRelatorioGerencial::TfmRelatorioGerencial(Relatorio relatorio, QWidget *parent)
    : TfmRelatorioGrade(RelatoriosGerenciais::declaracao(relatorio, tgEmpresaNFe()), parent),
      m_relatorio(relatorio), m_extras(RelatoriosGerenciais::extras(relatorio))
{
    setObjectName(tgNomeObjeto(relatorio));
    resize(1000, 640);
    QGridLayout *g = gradeFiltros();
    QWidget *area = g->parentWidget();

    // The billing pattern: its name beside the code, and the lookup button.
    if (m_extras.temPadrao) {
        EdPsqCodPfa = caixa<QLineEdit>(m_extras.padrao.filtro);
        // With the code in column 1, the button lands in column 2 and the name spans 3 and 4.
        int linha = 0, coluna = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(EdPsqCodPfa), &linha, &coluna, &rs, &cs);
        BbPsqPfa = new QPushButton(QStringLiteral("..."), area);
        BbPsqPfa->setObjectName(QStringLiteral("BbPsqPfa"));
        BbPsqPfa->setToolTip(QStringLiteral("Pesquisar Padrões de Faturamentos Existentes"));
        // Keeps the focus on the code, so a click does not fire editingFinished first.
        BbPsqPfa->setFocusPolicy(Qt::NoFocus);
        BbPsqPfa->setMaximumWidth(28);
        EdPsqNomPfa = campoTexto(area, "EdPsqNomPfa", true);
        EdPsqCodPfa->setMaxLength(10);
        g->addWidget(BbPsqPfa, linha, coluna + 1);
        g->addWidget(EdPsqNomPfa, linha, coluna + 2, 1, 2);
        EdPsqCodPfa->installEventFilter(this);
        connectGuarded(EdPsqCodPfa, &QLineEdit::editingFinished, this, &TfmRelatorioGerencial::EdPsqCodPfaExit);
        connectGuarded(BbPsqPfa, &QPushButton::clicked, this, &TfmRelatorioGerencial::BbPsqPfaClick);
    }
    // The pick lists where the report declares their filters (the kind of note a report opens
    // with stands on top, where the focus starts), the option group on a row of its own under
    // the filters.
    for (const RelatoriosGerenciais::ListaOpcoes &l : m_extras.listas) {
        auto *cb = new QComboBox(area);
        cb->setObjectName(l.objeto);
        // The blank first entry stands for no choice; completaFiltro() drops the filter for it.
        cb->addItem(QString());
        cb->addItems(l.itens);
        const int linha = linhaDoFiltro(l.filtro);
        g->addWidget(new QLabel(l.rotulo, area), linha, 0);
        g->addWidget(cb, linha, 1);
        m_listas.insert(l.objeto, cb);
        // The name lookup takes the type as well as the code, so a change of type has to repeat
        // it. Connected after the filling, since the first item added already changes the index.
        if (m_extras.temPadrao && l.filtro == m_extras.padrao.listaDoTipo)
            connectGuarded(cb, &QComboBox::currentIndexChanged, this, [this] { EdPsqCodPfaExit(); });
    }
    for (const RelatoriosGerenciais::GrupoOpcoes &o : m_extras.grupos) {
        QList<Opcao> opcoes;
        // The buttons get the captions; completaFiltro() later finds the value, item.second, using
        // the checked id as an index into the same list.
        for (const auto &item : o.itens)
            opcoes << Opcao(item.first);
        QGroupBox *box = nullptr;
        rgOpcoes = grupoOpcoes(area, o.titulo, opcoes, o.padrao, o.objeto.toLatin1().constData(), &box);
        g->addWidget(box, novaLinhaDeFiltro(), 0, 1, 4);
    }
    if (!m_extras.grupoInicial.isEmpty())
        Agrupa(m_extras.grupoInicial);
    FormCreate();
}

TfmRelatorioGerencial::~TfmRelatorioGerencial() = default;

// A fixed type wins over the pick list; with neither, the type is empty.
QString TfmRelatorioGerencial::tipoDoPadrao() const
{
    if (!m_extras.padrao.tipoFixo.isEmpty())
        return m_extras.padrao.tipoFixo;
    for (const RelatoriosGerenciais::ListaOpcoes &l : m_extras.listas)
        if (l.filtro == m_extras.padrao.listaDoTipo)
            return m_listas.value(l.objeto)->currentText();
    return {};
}

void TfmRelatorioGerencial::EdPsqCodPfaExit()
{
    if (!EdPsqCodPfa)
        return;
    // No message for a pattern not found: the code still narrows the search.
    EdPsqNomPfa->setText(RelatoriosGerenciais::nomePadrao(tipoDoPadrao(), EdPsqCodPfa->text()));
}

void TfmRelatorioGerencial::BbPsqPfaClick()
{
    if (!EdPsqCodPfa)
        return;
    TfmPsqPfa d(this);
    d.consulta->close();
    const QString tipo = m_extras.padrao.tipoFixo;
    QString sql = QStringLiteral("Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1,"
                                 " EstPfa.CodCf2, EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa From EstPfa");
    // The placeholder and the setParam() below hang on the same condition and must stay paired.
    if (!tipo.isEmpty())
        sql += QStringLiteral(" Where EstPfa.TipPfa = :TipPfa");
    d.consulta->setSql(sql + QStringLiteral(" Order by EstPfa.DscPfa"));
    if (!tipo.isEmpty())
        d.consulta->setParam(QStringLiteral("TipPfa"), tipo);
    d.consulta->open();
    d.Executa();
    // An empty code is taken as no pick: code and name stay as they were.
    if (!d.CodPfa().trimmed().isEmpty()) {
        EdPsqCodPfa->setText(d.CodPfa().trimmed());
        EdPsqNomPfa->setText(d.DscPfa().trimmed());
    }
    EdPsqCodPfa->setFocus();
}

void TfmRelatorioGerencial::antesDaPesquisa()
{
    // What counts as issued follows how the company logged now issues its notes (printed on
    // paper, sent as NF-e): another login may have come in since the form opened.
    defineOrigem(RelatoriosGerenciais::declaracao(m_relatorio, tgEmpresaNFe()).lista.origem);
}

void TfmRelatorioGerencial::completaFiltro(FiltroRelatorio &f) const
{
    // Dates the report cannot go without.
    static const char *const mensagens[] = {"Campo de Preenchimento Obrigatorio não Informado. Periodo Inicial.",
                                            "Campo de Preenchimento Obrigatorio não Informado. Periodo Final."};
    // Entry 0 is the start and entry 1 the end of the period; the bound of 2 keeps i inside
    // mensagens.
    for (int i = 0; i < m_extras.datasObrigatorias.size() && i < 2; ++i) {
        const QString nome = m_extras.datasObrigatorias.at(i);
        if (!tgTemDigito(f.valores.value(nome).toString()))
            ErroNoCampo(QString::fromUtf8(mensagens[i]), caixa(nome));
    }
    // The pattern's name beside its code in the printed header.
    if (EdPsqNomPfa)
        f.nomes.insert(m_extras.padrao.filtro, EdPsqNomPfa->text().trimmed());
    for (const RelatoriosGerenciais::ListaOpcoes &l : m_extras.listas) {
        const QString texto = m_listas.value(l.objeto)->currentText().trimmed();
        f.textos.insert(l.filtro, texto);
        // A list meant for the header does not filter, unless it is the pattern's type list with
        // tipoFiltraComPadrao: that one filters once a pattern code is typed. A type picked with
        // the code blank thus reaches textos but not opcoes.
        bool filtra = !l.soNoCabecalho;
        if (m_extras.temPadrao && m_extras.padrao.tipoFiltraComPadrao && l.filtro == m_extras.padrao.listaDoTipo)
            filtra = !EdPsqCodPfa->text().trimmed().isEmpty();
        if (filtra && !texto.isEmpty())
            f.opcoes.insert(l.filtro, texto);
        else
            f.opcoes.remove(l.filtro);
    }
    if (rgOpcoes && !m_extras.grupos.isEmpty()) {
        const RelatoriosGerenciais::GrupoOpcoes &o = m_extras.grupos.constFirst();
        const int i = rgOpcoes->checkedId();
        // No checked button gives the id -1, and an id out of range is treated alike: the pair is
        // empty and the filter is removed.
        const auto item = i >= 0 && i < o.itens.size() ? o.itens.at(i) : qMakePair(QString(), QString());
        f.textos.insert(o.filtro, item.first);
        // An option without a value does not narrow the search, yet its caption is in textos.
        if (item.second.isEmpty())
            f.opcoes.remove(o.filtro);
        else
            f.opcoes.insert(o.filtro, item.second);
    }
}

void TfmRelatorioGerencial::FormShow()
{
    // foco is an object name; if no child bears it, the focus is left alone.
    if (QWidget *w = findChild<QWidget *>(m_extras.foco))
        w->setFocus();
}

void TfmRelatorioGerencial::showEvent(QShowEvent *e)
{
    TfmRelatorioGrade::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

bool TfmRelatorioGerencial::eventFilter(QObject *o, QEvent *e)
{
    if (EdPsqCodPfa && o == EdPsqCodPfa && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        // F1 does the same as the button, and returning true keeps the key from the edit.
        Application::guard([this] { BbPsqPfaClick(); });
        return true;
    }
    return TfmRelatorioGrade::eventFilter(o, e);
}

void TfmRelatorioGerencial::keyPressEvent(QKeyEvent *e)
{
    // escFecha decides per report whether Escape closes the form; without it the key goes on to
    // the base.
    if (m_extras.escFecha && e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfmRelatorioGrade::keyPressEvent(e);
}
