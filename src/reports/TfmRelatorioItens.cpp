#include "reports/TfmRelatorioItens.h"

#include <QGridLayout>
#include <QLineEdit>

#include "controls/Mensagens.h"
#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"

namespace {

/// The name a one-column statement answers for its bound values; null when no row.
QVariant riNome(const QString &sql, const QVariantMap &valores)
{
    return Database::scalar(sql, valores);
}

/// A code of digits padded to `digitos` with zeros; any other text as typed.
QString riPreenche(const QString &codigo, int digitos)
{
    for (QChar c : codigo)
        if (!c.isDigit())
            return codigo;
    return codigo.rightJustified(digitos, u'0');
}

} // namespace

QVector<FiltroDeclarado> TfmRelatorioItens::filtrosDeItens()
{
    using namespace TabelaLista;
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
    ligaCaixas("CODCAT", EdCodCat, "CODTIP", EdCodTip, "CODMRC", EdCodMrc, "CODCLP", EdCodClp, "CODGRU", EdCodGru,
               "CODSUB", EdCodSub, "CODPRO", EdCodPro);
    const struct {
        QLineEdit *codigo;
        QLineEdit **nome;
        const char *objeto;
        int tamanho;
        void (TfmRelatorioItens::*saida)();
    } campos[] = {
        {EdCodCat, &EdNomCat, "EdNomCat", 0, &TfmRelatorioItens::EdCodCatExit},
        {EdCodTip, &EdNomTip, "EdNomTip", 0, &TfmRelatorioItens::EdCodTipExit},
        {EdCodMrc, &EdNomMrc, "EdNomMrc", 0, &TfmRelatorioItens::EdCodMrcExit},
        {EdCodClp, &EdNomClp, "EdNomClp", 1, &TfmRelatorioItens::EdCodClpExit},
        {EdCodGru, &EdNomGru, "EdNomGru", 3, &TfmRelatorioItens::EdCodGruExit},
        {EdCodSub, &EdNomSub, "EdNomSub", 4, &TfmRelatorioItens::EdCodSubExit},
        {EdCodPro, &EdNomPro, "EdNomPro", 5, &TfmRelatorioItens::EdCodProExit},
    };
    for (const auto &c : campos) {
        if (!c.codigo)
            continue;
        if (c.tamanho > 0)
            c.codigo->setMaxLength(c.tamanho);
        *c.nome = nomeAoLado(c.codigo, c.objeto);
        connectGuarded(c.codigo, &QLineEdit::editingFinished, this, c.saida);
    }
}

TfmRelatorioItens::~TfmRelatorioItens()
{
    // Rows a failed search left behind go with the form.
    try {
        FiltroRelatorio f;
        f.chaveTrabalho = chaveTrabalho();
        RelatorioGrade::limpaTrabalho(declaracao(), f);
    } catch (...) {
    }
}

QLineEdit *TfmRelatorioItens::nomeAoLado(QLineEdit *codigo, const char *objeto)
{
    QGridLayout *g = gradeFiltros();
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    g->getItemPosition(g->indexOf(codigo), &linha, &coluna, &linhas, &colunas);
    QLineEdit *nome = campoTexto(codigo->parentWidget(), objeto, true);
    nome->setEnabled(false);
    g->addWidget(nome, linha, coluna + colunas, 1, 2);
    return nome;
}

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
    const QString clp = EdCodClp->text().trimmed();
    if (clp.isEmpty()) {
        EdNomClp->clear();
        return;
    }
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
    for (const auto &[filtro, nome] : nomes)
        if (nome)
            f.nomes.insert(QLatin1String(filtro), nome->text().trimmed());
}
