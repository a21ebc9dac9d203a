/*
 * Edits the IPI rules, together with the NCM, PIS and COFINS data kept on the same record, on top
 * of the generic rule window TfmManRegra. DeclaracaoIpi tells the base class which table, key,
 * listing and usage queries to work with, and the constructor lays out the boxes in groups. The
 * list of IPI situations follows the operation type, both when the type changes and when another
 * row is shown. m_ncmAtual remembers the NCM last loaded or announced, so that a change can be
 * noticed when a box is left. A saved rule is passed on to replication when that is active.
 */
#include "fiscalfiles/TfmManIpi.h"

#include <QCheckBox>
#include <QEvent>

#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/PickEdit.h"
#include "services/Replicacao.h"

namespace regras {

DeclaracaoRegra DeclaracaoIpi()
{
    DeclaracaoRegra d;
    d.tabela = QStringLiteral("EstIpi");
    // The key is code and type together, separated by a semicolon, so one code may have a "Saida"
    // rule and an "Entrada" rule.
    d.chave = QStringLiteral("CODIPI;TIPIPI");
    d.colunaCodigo = QStringLiteral("CODIPI");
    d.colunaTipo = QStringLiteral("TIPIPI");
    d.colunaDescricao = QStringLiteral("NOMIPI");
    d.tipos = {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")};
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODIPI, TIPIPI")},
                {QStringLiteral("Descrição"), QStringLiteral("NOMIPI, CODIPI, TIPIPI")},
                {QStringLiteral("Tipo"), QStringLiteral("TIPIPI, CODIPI")}};
    d.grade = {{QStringLiteral("CODIPI"), QStringLiteral("Código")},     {QStringLiteral("TIPIPI"), QStringLiteral("Tipo")},
               {QStringLiteral("NOMIPI"), QStringLiteral("Descrição")},  {QStringLiteral("CLSIPI"), QStringLiteral("NCM")},
               {QStringLiteral("CSTPIS"), QStringLiteral("ST. PIS")},    {QStringLiteral("CSTCOF"), QStringLiteral("ST. COFINS")},
               {QStringLiteral("ALIQ_PIS"), QStringLiteral("Alíq. PIS")}, {QStringLiteral("ALIQ_COF"), QStringLiteral("Alíq. COFINS")},
               {QStringLiteral("CSTIPI"), QStringLiteral("CSTIPI")},     {QStringLiteral("PERIPI"), QStringLiteral("PERIPI")},
               {QStringLiteral("COD_ENQ"), QStringLiteral("COD_ENQ")},   {QStringLiteral("FLGATIVO"), QStringLiteral("FLGATIVO")}};
    d.tituloListagem = QStringLiteral("Regras de IPI");
    d.pagina.orientation = QPageLayout::Landscape;
    d.pagina.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    const QString num = QStringLiteral("###,###,##0.00");
    d.listagem = {{QStringLiteral("CODIPI"), QStringLiteral("Código"), 20, {}, true},
                  {QStringLiteral("TIPIPI"), QStringLiteral("Tipo"), 16},
                  {QStringLiteral("TRBIPI"), QStringLiteral("Tributado"), 16},
                  {QStringLiteral("NOMIPI"), QStringLiteral("Descrição"), 70},
                  {QStringLiteral("PERIPI"), QStringLiteral("% Aliquota"), 20, num, true},
                  {QStringLiteral("REDIPI"), QStringLiteral("% Redução do Imposto"), 30, num, true},
                  {QStringLiteral("RECIPI"), QStringLiteral("Recuperação do Valor"), 30, num, true},
                  {QStringLiteral("BASIPI"), QStringLiteral("% Base Calculo"), 24, num, true},
                  {QStringLiteral("CLSIPI"), QStringLiteral("Classificação Fiscal"), 30}};
    // Products by either direction's column, standards by the rule's code and type.
    d.uso.consultas = {
        QStringLiteral("SELECT p.CODCLP || '.' || p.CODGRU || '.' || p.CODSUB || '.' || p.CODPRO FROM EstPro p"
                       " WHERE (p.IPISAI = :COD AND COALESCE(p.IPITSD, :TIP) = :TIP)"
                       " OR (p.IPIENT = :COD AND COALESCE(p.IPITEN, :TIP) = :TIP)"
                       " ORDER BY 1"),
        QStringLiteral("SELECT 'Padrão ' || f.CODPFA || ' - ' || f.TIPPFA FROM EstPfa f"
                       " WHERE f.CODIPI = :COD AND f.TIPIPI = :TIP ORDER BY 1")};
    d.uso.texto = QStringLiteral("Esta regra não pode ser inativada por estar em uso. Os produtos estão listados na "
                                 "'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação da regra de IPI");
    d.uso.textoExclusao = QStringLiteral("Esta regra não pode ser excluída por estar em uso. Os produtos e padrões que a "
                                         "utilizam estão listados na 'Área de transferência'.");
    return d;
}

// Puts a zero before a single character: "1" becomes "01", while "49" and an empty text come back
// as they are, apart from trimming.
QString TfmManIpi::SituacaoDoisDigitos(const QString &codigo)
{
    const QString c = codigo.trimmed();
    return c.size() == 1 ? QStringLiteral("0") + c : c;
}

TfmManIpi::TfmManIpi(QWidget *parent) : TfmManRegra(DeclaracaoIpi(), parent)
{
    setObjectName(QStringLiteral("fmManIpi"));
    setWindowTitle(QStringLiteral("Regras de NCM/IPI para Operações de Entradas e Saídas"));
    // Each call of grupo opens a group, and the adiciona calls after it place their boxes there,
    // so moving a line across a grupo call moves its box to another group.
    grupo(QStringLiteral("Identificação"), 3);
    EdCodIpi = caixa("EdCodIpi", QStringLiteral("CODIPI"));
    adiciona(QStringLiteral("Código :"), EdCodIpi);
    CbTipIpi = lista("CbTipIpi", QStringLiteral("TIPIPI"), {QStringLiteral("Saida"), QStringLiteral("Entrada")});
    adiciona(QStringLiteral("Tipo de Operação :"), CbTipIpi);
    // The check box for active rules comes from the base class and is placed here, within the
    // identification group.
    adiciona(QString(), ChAtivo);
    EdNomIpi = caixa("EdNomIpi", QStringLiteral("NOMIPI"));
    adiciona(QStringLiteral("Descrição :"), EdNomIpi, true);
    EdClsIpi = caixa("EdClsIpi", QStringLiteral("CLSIPI"), 8);
    adiciona(QStringLiteral("NCM :"), EdClsIpi);
    EdCodEnq = caixa("EdCodEnq", QStringLiteral("COD_ENQ"));
    adiciona(QStringLiteral("Código de Enquadramento:"), EdCodEnq);
    EdPerImp = caixa("EdPerImp", QStringLiteral("PERIMP"));
    adiciona(QStringLiteral("Aliquota do II :"), EdPerImp);

    grupo(QStringLiteral("Tributação IPI"));
    EdPerIpi = caixa("EdPerIpi", QStringLiteral("PERIPI"));
    adiciona(QStringLiteral("Aliquota do IPI :"), EdPerIpi);
    EdBasIpi = caixa("EdBasIpi", QStringLiteral("BASIPI"));
    adiciona(QStringLiteral("(%) Base de Cálculo :"), EdBasIpi);
    // This query has a :TIPIPI parameter that the constructor does not fill in. It is supplied
    // through recarrega, by the type box's signal and by registroMudou; situations of the other
    // type are thus not offered.
    LcCstIpi = codigos("LcCstIpi", QStringLiteral("CSTIPI"),
                       QStringLiteral("SELECT SIGNFE, NOMSIP FROM EstSip WHERE TIPSIP = :TIPIPI ORDER BY SIGNFE"),
                       QStringLiteral("SIGNFE"), QStringLiteral("NOMSIP;SIGNFE"));
    adiciona(QStringLiteral("Situação IPI:"), LcCstIpi);
    LcCodTxf = codigos("LcCodTxf", QStringLiteral("CODTXF"),
                       QStringLiteral("SELECT CODTXF, DSRTXF FROM EstTxf WHERE TIPTXF = 'Ipi' ORDER BY CODTXF"),
                       QStringLiteral("CODTXF"), QStringLiteral("DSRTXF;CODTXF"));
    adiciona(QStringLiteral("Texto Fiscal:"), LcCodTxf);

    // The PIS and COFINS situations: the code typed, or picked by its name from the list beside it.
    grupo(QStringLiteral("Tributação Pis"), 1);
    EdCstPis = caixa("EdCstPis", QStringLiteral("CSTPIS"), 2);
    // Bound to the same column as the box before it, so typing a code and picking a name are two
    // ways of setting one value, CSTPIS. The COFINS pair below works the same way with CSTCOF.
    LcCstPis = codigos("LcCstPis", QStringLiteral("CSTPIS"), QStringLiteral("SELECT SIGNFE, NOMPIS FROM EstPis ORDER BY SIGNFE"),
                       QStringLiteral("SIGNFE"), QStringLiteral("NOMPIS"));
    adiciona(QStringLiteral("Situação PIS:"), lado(EdCstPis, LcCstPis));
    EdAliqPis = caixa("EdAliqPis", QStringLiteral("ALIQ_PIS"));
    adiciona(QStringLiteral("(%) Alíquota PIS:"), EdAliqPis);
    ChDescZfPis = new QCheckBox(QStringLiteral("Incluir desconto SUFRAMA"), pnEdicao);
    ChDescZfPis->setObjectName(QStringLiteral("ChDescZfPis"));
    // The column holds the letters S and N, so the binding is told which one stands for checked
    // and which for unchecked.
    bindField(ChDescZfPis, dsRegras, QStringLiteral("FLG_DESC_ZF_PIS"))->setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    adiciona(QString(), ChDescZfPis);

    grupo(QStringLiteral("Tributação Cofins"), 1, PosicaoGrupo::AoLado);
    EdCstCof = caixa("EdCstCof", QStringLiteral("CSTCOF"), 2);
    LcCstCof = codigos("LcCstCof", QStringLiteral("CSTCOF"), QStringLiteral("SELECT SIGNFE, NOMCOF FROM EstCof ORDER BY SIGNFE"),
                       QStringLiteral("SIGNFE"), QStringLiteral("NOMCOF"));
    adiciona(QStringLiteral("Situação COFINS:"), lado(EdCstCof, LcCstCof));
    EdAliqCof = caixa("EdAliqCof", QStringLiteral("ALIQ_COF"));
    adiciona(QStringLiteral("(%) Alíquota COFINS:"), EdAliqCof);
    ChDescZfCof = new QCheckBox(QStringLiteral("Incluir desconto SUFRAMA"), pnEdicao);
    ChDescZfCof->setObjectName(QStringLiteral("ChDescZfCof"));
    bindField(ChDescZfCof, dsRegras, QStringLiteral("FLG_DESC_ZF_COF"))->setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    adiciona(QString(), ChDescZfCof);
    defineCaixasChave({EdCodIpi, CbTipIpi});

    // One handler serves both boxes. The pointer e is captured by value, because the loop variable
    // is gone by the time the signal fires.
    for (ThDBEdit *e : {EdCstPis, EdCstCof})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { EdCstExit(e); });
    // Leaving the NCM or the enquadramento box after the NCM changed: how many products use it.
    connectGuarded(EdClsIpi, &QLineEdit::editingFinished, this, &TfmManIpi::EdClsIpiExit);
    // Both boxes call the same handler, which compares the NCM in either case. After a change has
    // been announced, leaving the second box finds nothing new and stays silent.
    connectGuarded(EdCodEnq, &QLineEdit::editingFinished, this, &TfmManIpi::EdClsIpiExit);
    connectGuarded(CbTipIpi, &PickEdit::textChanged, this,
                   [this](const QString &t) { recarrega(LcCstIpi, {{QStringLiteral("TIPIPI"), t.trimmed()}}); });
    FormCreate();
}

// Starting values for a new rule: rate 0 over a full base of 100, type "Saida". REDIPI, RECIPI,
// REGIPI and TRBIPI have no box in this window, so they get their values here.
void TfmManIpi::novoRegistro(Query &q)
{
    q.setValue(QStringLiteral("PERIPI"), 0);
    q.setValue(QStringLiteral("REDIPI"), 0);
    q.setValue(QStringLiteral("RECIPI"), 100);
    q.setValue(QStringLiteral("BASIPI"), 100);
    q.setValue(QStringLiteral("REGIPI"), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("TRBIPI"), QStringLiteral("Sim"));
    q.setValue(QStringLiteral("TIPIPI"), QStringLiteral("Saida"));
    // With no remembered NCM, EdClsIpiExit returns at once, so typing the first NCM of a new rule
    // brings up no message.
    m_ncmAtual.clear();
}

// Takes the record's NCM as the new point of comparison and reloads the IPI situations for its
// type. Without a row the remembered NCM is empty and the list stays as it was.
void TfmManIpi::registroMudou()
{
    m_ncmAtual = QuRegras->isActive() && !QuRegras->isEmpty() ? QuRegras->value(QStringLiteral("CLSIPI")).toString().trimmed()
                                                              : QString();
    if (QuRegras->isActive() && !QuRegras->isEmpty())
        recarrega(LcCstIpi, {{QStringLiteral("TIPIPI"), QuRegras->value(QStringLiteral("TIPIPI")).toString().trimmed()}});
}

// Completes a one-digit situation code when the box is left, so that "1" is stored as "01".
// Outside edit mode it does nothing, and merely tabbing through a record cannot alter it.
void TfmManIpi::EdCstExit(ThDBEdit *caixa)
{
    if (!dsRegras->isEditing())
        return;
    const QString c = SituacaoDoisDigitos(caixa->text());
    if (c != caixa->text().trimmed()) {
        caixa->setText(c);
        // Text set by the program does not count as typing in Qt, so the binding is told
        // explicitly to write the completed code to the record.
        if (FieldBinding *b = FieldBinding::of(caixa))
            b->updateRecord();
    }
}

// Tells the user how many products use the rule when its NCM has been changed. It stays silent
// outside edit mode, when no NCM was loaded and when the text equals the remembered one.
void TfmManIpi::EdClsIpiExit()
{
    if (!dsRegras->isEditing() || m_ncmAtual.isEmpty() || EdClsIpi->text().trimmed() == m_ncmAtual)
        return;
    // The count goes by the rule's code, taken from the record, and not by the NCM that was typed.
    const int n = Database::scalar(QStringLiteral("SELECT COUNT(1) FROM EstPro WHERE IPISAI = :COD"),
                                   {{QStringLiteral("COD"), QuRegras->value(QStringLiteral("CODIPI")).toString().trimmed()}})
                      .toInt();
    MostraMensagem(QStringLiteral("Deseja realmente alterar a Regra?\r\r\rAtualmente %1 produto(s) utilizam esta Regra").arg(n),
                   QStringLiteral("I"));
    // The announced NCM becomes the new point of comparison, so each change is reported once;
    // going back to the earlier NCM counts as another change.
    m_ncmAtual = EdClsIpi->text().trimmed();
}

// Hands over only the code and type, which together form the key of the rule just saved. With
// replication inactive nothing happens.
void TfmManIpi::aposGravar(Query &q)
{
    if (Replicacao::Ativa())
        Replicacao::ReplicaIPI(q.value(QStringLiteral("CODIPI")).toString(), q.value(QStringLiteral("TIPIPI")).toString());
}

} // namespace regras
