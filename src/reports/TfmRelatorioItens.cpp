/*
 * Gives a report seven item filters and keeps each code box in step with the name beside it. The
 * constructor ties the boxes to the filters, adds a button and a name box to each, and connects
 * leaving the box to its Exit method. A button click, or F1/F2 caught by eventFilter, leads to
 * PesquisaCodigo, which writes the chosen code and calls that same Exit method, so typed and
 * picked codes pass one check. A subgroup is looked up under the group on screen, and an item
 * under class, group and subgroup, so the outer codes must be in place first. completaFiltro then
 * hands the names shown to the report.
 */
#include "reports/TfmRelatorioItens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Mensagens.h"
#include "lists/FiltroEmpresa.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/Database.h"
#include "platform/widgets/Application.h"

namespace {

/// The name a one-column statement answers for its bound values; null when no row.
QVariant riNome(const QString &sql, const QVariantMap &valores)
{
    return Database::scalar(sql, valores);
}

/// A code of digits padded to `digitos` with zeros; any other text as typed.
QString riPreenche(const QString &codigo, int digitos)
{
    // One character that is not a digit leaves the whole code alone: with 3 digits "7" becomes
    // "007", while "A7" stays "A7". A code already longer than `digitos` is not cut, since
    // rightJustified only fills.
    for (QChar c : codigo)
        if (!c.isDigit())
            return codigo;
    return codigo.rightJustified(digitos, u'0');
}

} // namespace

QVector<FiltroDeclarado> TfmRelatorioItens::filtrosDeItens()
{
    using namespace TabelaLista;
    // The first text of each entry is the key the constructor passes to ligaCaixas and
    // completaFiltro uses for the names, so a key changed here must change there too. Class,
    // group, subgroup and item compare as text because their leading zeros count: group "003" is
    // not 3.
    return {
        {"CODCAT", "Categoria", C::Numero, "EstPro.CodCat", F::Igual, F::Inteiro, "EdCodCat"},
        {"CODTIP", "Tipo", C::Numero, "EstPro.CodTip", F::Igual, F::Inteiro, "EdCodTip"},
        {"CODMRC", "Marca", C::Numero, "EstPro.CodMrc", F::Igual, F::Inteiro, "EdCodMrc"},
        {"CODCLP", "Classificação", C::Texto, "CODCLP", F::Igual, F::Texto, "EdCodClp"},
        {"CODGRU", "Grupo", C::Texto, "CODGRU", F::Igual, F::Texto, "EdCodGru"},
        {"CODSUB", "Sub-Grupo", C::Texto, "CODSUB", F::Igual, F::Texto, "EdCodSub"},
        {"CODPRO", "Item", C::Texto, "CODPRO", F::Igual, F::Texto, "EdCodPro"},
    };
}

TfmRelatorioItens::TfmRelatorioItens(const RelatorioDeclarado &declaracao, QWidget *parent)
    : TfmRelatorioGrade(declaracao, parent)
{
    // This comes before the table below, which copies the seven code pointers as they stand at
    // that moment. A box left null here is skipped by the loop and by the event filter.
    ligaCaixas("CODCAT", EdCodCat, "CODTIP", EdCodTip, "CODMRC", EdCodMrc, "CODCLP", EdCodClp, "CODGRU", EdCodGru,
               "CODSUB", EdCodSub, "CODPRO", EdCodPro);
    // The code box is held by value because it already exists; the name box and button are held by
    // address because the loop creates them and stores them in the members. A `tamanho` of 0 means
    // no length limit is set; the others match the widths the Exit methods pad to (3, 4 and 5) and
    // the single character of the class.
    const struct {
        QLineEdit *codigo;
        QLineEdit **nome;
        const char *objeto;
        int tamanho;
        void (TfmRelatorioItens::*saida)();
        QPushButton **botao;
        const char *objetoBotao;
        const char *dica;
    } campos[] = {
        {EdCodCat, &EdNomCat, "EdNomCat", 0, &TfmRelatorioItens::EdCodCatExit, &bPsqCat, "bPsqCat",
         "Pesquisar Categorias Existentes"},
        {EdCodTip, &EdNomTip, "EdNomTip", 0, &TfmRelatorioItens::EdCodTipExit, &bPsqTip, "bPsqTip",
         "Pesquisar Tipos Existentes"},
        {EdCodMrc, &EdNomMrc, "EdNomMrc", 0, &TfmRelatorioItens::EdCodMrcExit, &bPsqMrc, "bPsqMrc",
         "Pesquisar Marcas Existentes"},
        {EdCodClp, &EdNomClp, "EdNomClp", 1, &TfmRelatorioItens::EdCodClpExit, &BbPsqClp, "BbPsqClp",
         "Pesquisar Classificações Existentes"},
        {EdCodGru, &EdNomGru, "EdNomGru", 3, &TfmRelatorioItens::EdCodGruExit, &BbPsqGru, "BbPsqGru",
         "Pesquisar Grupos Existentes"},
        {EdCodSub, &EdNomSub, "EdNomSub", 4, &TfmRelatorioItens::EdCodSubExit, &BbPsqSub, "BbPsqSub",
         "Pesquisar SubGrupos Existentes"},
        {EdCodPro, &EdNomPro, "EdNomPro", 5, &TfmRelatorioItens::EdCodProExit, &BbPsqPro, "BbPsqPro",
         "Pesquisar Itens Existentes"},
    };
    for (const auto &c : campos) {
        if (!c.codigo)
            continue;
        if (c.tamanho > 0)
            c.codigo->setMaxLength(c.tamanho);
        *c.nome = nomeAoLado(c.codigo, c.objeto, *c.botao, c.objetoBotao, c.dica);
        // editingFinished comes on Enter or when the box loses the focus, not on setText, which is
        // why PesquisaCodigo calls the Exit method itself after filling a box.
        connectGuarded(c.codigo, &QLineEdit::editingFinished, this, c.saida);
        // The lambda takes its own copy of the pointer: `c` refers to an entry of `campos`, which
        // is gone when the constructor ends, long before a click.
        QLineEdit *codigo = c.codigo;
        connectGuarded(*c.botao, &QPushButton::clicked, this, [this, codigo] { PesquisaCodigo(codigo, Qt::Key_F1, true); });
        // This brings the box's key presses to eventFilter, where F1 and F2 are caught.
        c.codigo->installEventFilter(this);
    }
}

TfmRelatorioItens::~TfmRelatorioItens()
{
    // Rows a failed search left behind go with the form.
    try {
        // Only the work key is filled in, as the clean-up concerns this form's own rows and not
        // its filters. The catch swallows a failure because an exception leaving a destructor
        // would end the program.
        FiltroRelatorio f;
        f.chaveTrabalho = chaveTrabalho();
        RelatorioGrade::limpaTrabalho(declaracao(), f);
    } catch (...) {
    }
}

// Creates the button and the name box in the cells just right of the code and returns the name
// box; the button goes out through `botao`, so the caller can connect it only after this call.
QLineEdit *TfmRelatorioItens::nomeAoLado(QLineEdit *codigo, const char *objeto, QPushButton *&botao,
                                         const char *objetoBotao, const char *dica)
{
    QGridLayout *g = gradeFiltros();
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    // The code must sit directly in the filter grid, or its position is not found and the zeros
    // above remain. The new pair starts at coluna + colunas: a code in column 1 spanning 1 column
    // puts it in columns 2 and 3.
    g->getItemPosition(g->indexOf(codigo), &linha, &coluna, &linhas, &colunas);
    // The code, its search button and its name, as the other code filters stand (the button and
    // the name take no Tab: the code keeps its place in the filters' order).
    botao = new QPushButton(QStringLiteral("..."), codigo->parentWidget());
    botao->setObjectName(QString::fromLatin1(objetoBotao));
    botao->setToolTip(QString::fromUtf8(dica));
    // Without focus on click, pressing the button does not take the focus out of the code box, so
    // a half-typed code is not checked and refused before its search opens.
    botao->setFocusPolicy(Qt::NoFocus);
    // The width is measured from the button's font, plus 16 pixels for the frame, so the dots fit
    // at other font sizes.
    botao->setFixedWidth(botao->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    QLineEdit *nome = campoTexto(codigo->parentWidget(), objeto, true);
    // The name is for display only; the Exit methods write it and completaFiltro reads it back.
    nome->setEnabled(false);
    auto *ao = new QHBoxLayout;
    ao->setContentsMargins(0, 0, 0, 0);
    ao->setSpacing(2);
    ao->addWidget(botao);
    ao->addWidget(nome, 1);
    g->addLayout(ao, linha, coluna + colunas, 1, 2);
    return nome;
}

// Category, type and brand share MostraNomeDoCodigo and differ only in the boxes and the
// statement, which must name its parameter :Cod. Unlike the four codes below, they raise no error
// of their own here.
void TfmRelatorioItens::EdCodCatExit()
{
    MostraNomeDoCodigo(EdCodCat, EdNomCat, QStringLiteral("Select NomCat From EstCat Where CodCat = :Cod"));
}

void TfmRelatorioItens::EdCodTipExit()
{
    MostraNomeDoCodigo(EdCodTip, EdNomTip, QStringLiteral("Select NomTip From EstTip Where CodTip = :Cod"));
}

void TfmRelatorioItens::EdCodMrcExit()
{
    MostraNomeDoCodigo(EdCodMrc, EdNomMrc, QStringLiteral("Select NomMrc From EstMrc Where CodMrc = :Cod"));
}

void TfmRelatorioItens::EdCodClpExit()
{
    // The class is looked up as typed, without padding. A blank one leaves before the query, so it
    // is never reported as not found.
    const QString clp = EdCodClp->text().trimmed();
    if (clp.isEmpty()) {
        EdNomClp->clear();
        return;
    }
    // With m_recusaClasse off, a null name falls through to setText and blanks the name box. With
    // it on, keeping the old name depends on ErroNoCampo not returning here.
    const QVariant nome = riNome(QStringLiteral("Select NomClp From EstClp Where CodClp = :C"), {{"C", clp}});
    if (nome.isNull() && m_recusaClasse)
        ErroNoCampo(QStringLiteral("Classificação Informada não Encontrada."), EdCodClp);
    EdNomClp->setText(nome.toString().trimmed());
}

void TfmRelatorioItens::EdCodGruExit()
{
    const QString gru = riPreenche(EdCodGru->text().trimmed(), 3);
    if (gru.isEmpty()) {
        EdNomGru->clear();
        return;
    }
    // The padded code goes back into the box before the lookup, so the filter and the subgroup and
    // item lookups read the same form that was checked: "12" is shown and searched as "012".
    EdCodGru->setText(gru);
    const QVariant nome = riNome(QStringLiteral("Select NomGru From EstGru Where CodGru = :G"), {{"G", gru}});
    if (nome.isNull())
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
    EdNomGru->setText(nome.toString().trimmed());
}

void TfmRelatorioItens::EdCodSubExit()
{
    const QString sub = riPreenche(EdCodSub->text().trimmed(), 4);
    if (sub.isEmpty()) {
        EdNomSub->clear();
        return;
    }
    EdCodSub->setText(sub);
    // The subgroup number alone does not identify a row: "0012" may exist under several groups, so
    // the group box must already hold its padded code.
    const QVariant nome = riNome(QStringLiteral("Select NomSub From EstSub Where CodGru = :G and CodSub = :S"),
                                 {{"G", EdCodGru->text().trimmed()}, {"S", sub}});
    if (nome.isNull())
        ErroNoCampo(QStringLiteral("SubGrupo Informado não Encontrado."), EdCodSub);
    EdNomSub->setText(nome.toString().trimmed());
}

void TfmRelatorioItens::EdCodProExit()
{
    const QString pro = riPreenche(EdCodPro->text().trimmed(), 5);
    if (pro.isEmpty()) {
        EdNomPro->clear();
        return;
    }
    EdCodPro->setText(pro);
    // The four codes together identify the item, so a right item code is still refused when the
    // class, group or subgroup on screen belongs to another one.
    const QVariant nome = riNome(QStringLiteral("Select DscPro From EstPro Where CodClp = :C and CodGru = :G"
                                                " and CodSub = :S and CodPro = :P"),
                                 {{"C", EdCodClp->text().trimmed()},
                                  {"G", EdCodGru->text().trimmed()},
                                  {"S", EdCodSub->text().trimmed()},
                                  {"P", pro}});
    if (nome.isNull())
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
    EdNomPro->setText(nome.toString().trimmed());
}

void TfmRelatorioItens::completaFiltro(FiltroRelatorio &f) const
{
    const std::pair<const char *, QLineEdit *> nomes[] = {{"CODCAT", EdNomCat}, {"CODTIP", EdNomTip},
                                                          {"CODMRC", EdNomMrc}, {"CODCLP", EdNomClp},
                                                          {"CODGRU", EdNomGru}, {"CODSUB", EdNomSub},
                                                          {"CODPRO", EdNomPro}};
    // Names are entered under their filter's key, and a blank name box still enters an empty text.
    // A filter without boxes adds nothing.
    for (const auto &[filtro, nome] : nomes)
        if (nome)
            f.nomes.insert(QLatin1String(filtro), nome->text().trimmed());
}

bool TfmRelatorioItens::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_F1 || tecla == Qt::Key_F2) {
            for (QLineEdit *codigo : {EdCodCat, EdCodTip, EdCodMrc, EdCodClp, EdCodGru, EdCodSub, EdCodPro})
                if (codigo && o == codigo) {
                    // The key is consumed even when the searches are turned off, so neither the
                    // box nor the base class reacts to it.
                    if (!m_teclasPesquisam)
                        return true;
                    // The search can raise an error, for instance from the Exit check of a chosen
                    // code, and exceptions must not travel through Qt's event dispatch; hence the
                    // guard.
                    Application::guard([this, codigo, tecla] { PesquisaCodigo(codigo, tecla, false); });
                    return true;
                }
        }
    }
    return TfmRelatorioGrade::eventFilter(o, e);
}

void TfmRelatorioItens::PesquisaCodigo(QLineEdit *codigo, int tecla, bool botao)
{
    // Answers an empty text for a box the report does not have, so the helpers below need no null
    // tests of their own.
    const auto texto = [](QLineEdit *c) { return c ? c->text().trimmed() : QString(); };
    // Category, type and brand go in as numbers, when typed.
    const auto numeros = [&](CamposAuxPesquisa &f, bool tipo, bool marca) {
        // toInt gives 0 for a blank, missing or non-numeric box.
        f.CodCat = texto(EdCodCat).toInt();
        if (tipo)
            f.CodTip = texto(EdCodTip).toInt();
        if (marca)
            f.CodMrc = texto(EdCodMrc).toInt();
    };
    // What was chosen: its code shown with its name (the box's own check), the focus on `proxima`.
    const auto escolhido = [this](QLineEdit *caixa, const QString &valor, void (TfmRelatorioItens::*saida)()) {
        caixa->setText(valor);
        (this->*saida)();
    };
    // Moves on when the box holds a code, whether or not it was just chosen: a search closed
    // without a choice over a box with "12" still goes to the next one. With an empty box, or no
    // next box, the focus stays.
    const auto foco = [](QWidget *proxima, QLineEdit *caixa) {
        if (proxima && !caixa->text().trimmed().isEmpty())
            proxima->setFocus();
        else
            caixa->setFocus();
    };
    if (codigo == EdCodCat || codigo == EdCodTip || codigo == EdCodMrc) {
        // These three codes have no F2 search. The buttons pass F1, so they get through.
        if (tecla != Qt::Key_F1)
            return;
        const QString chave = codigo == EdCodCat ? QStringLiteral("Categoria")
                              : codigo == EdCodTip ? QStringLiteral("Tipo")
                                                   : QStringLiteral("Marca");
        PesquisaPorTecla(
            Qt::Key_F1, this, chave,
            [&](CamposAuxPesquisa &f) {
                // Each search is narrowed only by the boxes before it: category by nothing, type
                // by the category, brand by category and type.
                if (codigo != EdCodCat)
                    numeros(f, codigo == EdCodMrc, false);
            },
            [&](const CamposAuxPesquisa &r) {
                // A code of 0 means nothing was picked, and the box is left as it was.
                if (codigo == EdCodCat && r.CodCat > 0)
                    escolhido(EdCodCat, QString::number(r.CodCat), &TfmRelatorioItens::EdCodCatExit);
                else if (codigo == EdCodTip && r.CodTip > 0)
                    escolhido(EdCodTip, QString::number(r.CodTip), &TfmRelatorioItens::EdCodTipExit);
                else if (codigo == EdCodMrc && r.CodMrc > 0)
                    escolhido(EdCodMrc, QString::number(r.CodMrc), &TfmRelatorioItens::EdCodMrcExit);
            });
        foco(codigo == EdCodCat ? EdCodTip : codigo == EdCodTip ? EdCodMrc : EdCodClp, codigo);
        return;
    }
    if (codigo == EdCodClp) {
        if (tecla != Qt::Key_F1)
            return;
        // The button's search starts from the typed category, type and brand; F1 opens TfmPsqClp,
        // which is given none of them.
        if (botao) {
            PesquisaPorTecla(
                Qt::Key_F1, this, QStringLiteral("Cls"), [&](CamposAuxPesquisa &f) { numeros(f, true, true); },
                [&](const CamposAuxPesquisa &r) {
                    if (!r.CodClp.trimmed().isEmpty())
                        escolhido(EdCodClp, r.CodClp.trimmed(), &TfmRelatorioItens::EdCodClpExit);
                });
        } else {
            TfmPsqClp d(this);
            d.Executa();
            if (!d.CodClp().trimmed().isEmpty())
                escolhido(EdCodClp, d.CodClp().trimmed(), &TfmRelatorioItens::EdCodClpExit);
        }
        foco(EdCodGru, EdCodClp);
        return;
    }
    // Group, subgroup and item: the button searches by the codes typed; a key by the class (and
    // group, subgroup) as typed, blank too.
    const QString chave = codigo == EdCodGru ? QStringLiteral("G") : codigo == EdCodSub ? QStringLiteral("S") : QStringLiteral("I");
    // Fills the search with the codes outside the one sought, never that one itself. With class
    // "1", group "003" and a blank subgroup, an item search by button leaves CodSub untouched,
    // while one by key sets it to blank.
    const auto entradas = [&](CamposAuxPesquisa &f) {
        numeros(f, true, true);
        const auto poe = [&](QString &campo, QLineEdit *caixa) {
            if (!botao || !texto(caixa).isEmpty())
                campo = texto(caixa);
        };
        poe(f.CodClp, EdCodClp);
        if (codigo != EdCodGru)
            poe(f.CodGru, EdCodGru);
        if (codigo == EdCodPro)
            poe(f.CodSub, EdCodSub);
    };
    PesquisaPorTecla(botao ? Qt::Key_F1 : tecla, this, chave, entradas, [&](const CamposAuxPesquisa &r) {
        if (codigo == EdCodGru) {
            if (!r.CodGru.trimmed().isEmpty())
                escolhido(EdCodGru, r.CodGru.trimmed(), &TfmRelatorioItens::EdCodGruExit);
            return;
        }
        if (codigo == EdCodSub) {
            if (!r.CodSub.trimmed().isEmpty()) {
                // The group goes first because EdCodSubExit looks the subgroup up under the group
                // on screen; the other way round, the chosen subgroup would be checked against the
                // old group.
                escolhido(EdCodGru, r.CodGru.trimmed(), &TfmRelatorioItens::EdCodGruExit);
                escolhido(EdCodSub, r.CodSub.trimmed(), &TfmRelatorioItens::EdCodSubExit);
            }
            return;
        }
        if (r.CodPro.trimmed().isEmpty())
            return;
        // The button takes the item's class too; a key leaves the class as typed.
        if (botao && !r.CodClp.trimmed().isEmpty())
            escolhido(EdCodClp, r.CodClp.trimmed(), &TfmRelatorioItens::EdCodClpExit);
        // Outer codes before inner ones, again for the lookups: EdCodProExit reads class, group
        // and subgroup from their boxes, so the item must come last.
        escolhido(EdCodGru, r.CodGru.trimmed(), &TfmRelatorioItens::EdCodGruExit);
        escolhido(EdCodSub, r.CodSub.trimmed(), &TfmRelatorioItens::EdCodSubExit);
        escolhido(EdCodPro, r.CodPro.trimmed(), &TfmRelatorioItens::EdCodProExit);
    });
    // After an item, the button leads to bSelecionar and a key to the client filter. In a report
    // without that filter the focus stays on the item. The cast gives both choices one pointer
    // type.
    if (codigo == EdCodGru)
        foco(EdCodSub, EdCodGru);
    else if (codigo == EdCodSub)
        foco(EdCodPro, EdCodSub);
    else
        foco(botao ? static_cast<QWidget *>(bSelecionar) : caixa(QStringLiteral("CODCLI")), EdCodPro);
}
