#include "fiscalfiles/TfmManPfa_GERAL.h"

#include <QCheckBox>
#include <QRegularExpressionValidator>

#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"

namespace regras {

QString TipoDoCfop(const QString &cfop)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty())
        return {};
    if (QStringLiteral("123").contains(c.at(0)))
        return QStringLiteral("Entrada");
    if (QStringLiteral("567").contains(c.at(0)))
        return QStringLiteral("Saida");
    return {};
}

QString LocalDoCfop(const QString &cfop)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty())
        return {};
    switch (c.at(0).unicode()) {
    case '1':
    case '5':
        return QStringLiteral("Mesmo Estado");
    case '2':
    case '6':
        return QStringLiteral("Outros Estados");
    case '3':
    case '7':
        return QStringLiteral("Importacao ou Exportacao");
    default:
        return {};
    }
}

int PerguntaOrigemDestino(const QString &locPfa, const QString &cfop)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty())
        return 0;
    const QChar d = c.at(0);
    const bool mesmo = d == QLatin1Char('1') || d == QLatin1Char('5');
    const bool outros = d == QLatin1Char('2') || d == QLatin1Char('6');
    const bool exterior = d == QLatin1Char('3') || d == QLatin1Char('7');
    const QString loc = locPfa.trimmed();
    if (loc == QLatin1String("Mesmo Estado"))
        return mesmo ? 0 : (outros ? 2 : 3);
    if (loc == QLatin1String("Outros Estados"))
        return outros ? 0 : (mesmo ? 1 : 3);
    return exterior ? 0 : (mesmo ? 1 : 2);
}

DeclaracaoRegra DeclaracaoPfa()
{
    DeclaracaoRegra d;
    d.tabela = QStringLiteral("EstPfa");
    d.chave = QStringLiteral("CODPFA;TIPPFA");
    d.colunaCodigo = QStringLiteral("CODPFA");
    d.colunaTipo = QStringLiteral("TIPPFA");
    d.colunaDescricao = QStringLiteral("DSCPFA");
    d.tituloGrade = QStringLiteral("Padrões Selecionados");
    d.tipos = {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")};
    d.codigoPorPrefixo = true;
    d.colunaClassificacao = QStringLiteral("MODPFA");
    d.classificacoes = {QStringLiteral("RMA"),          QStringLiteral("Vales"),         QStringLiteral("Trocas"),
                        QStringLiteral("Vendas"),       QStringLiteral("Compras"),       QStringLiteral("Consumo"),
                        QStringLiteral("Retornos"),     QStringLiteral("Servicos"),      QStringLiteral("Remessas"),
                        QStringLiteral("Anulacoes"),    QStringLiteral("Aquisicoes"),    QStringLiteral("Importacao"),
                        QStringLiteral("Devolucoes"),   QStringLiteral("Complemento"),   QStringLiteral("Transferencias"),
                        QStringLiteral("Industrializacoes"), QStringLiteral("Importacao direta"), QStringLiteral("Outros")};
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODPFA, TIPPFA")},
                {QStringLiteral("Descrição"), QStringLiteral("DSCPFA, CODPFA, TIPPFA")}};
    d.grade = {{QStringLiteral("CODPFA"), QStringLiteral("Código")},   {QStringLiteral("DSCPFA"), QStringLiteral("Descrição")},
               {QStringLiteral("TIPPFA"), QStringLiteral("Tipo")},     {QStringLiteral("LOCPFA"), QStringLiteral("Origem/Destino")},
               {QStringLiteral("CODCF1"), QStringLiteral("C F O P")},  {QStringLiteral("ALIQPIS"), QStringLiteral("ALIQPIS")},
               {QStringLiteral("ALIQCOF"), QStringLiteral("ALIQCOF")}, {QStringLiteral("CSTPIS"), QStringLiteral("CSTPIS")},
               {QStringLiteral("CSTCOF"), QStringLiteral("CSTCOF")},   {QStringLiteral("FLGATIVO"), QStringLiteral("FLGATIVO")}};
    d.tituloListagem = QStringLiteral("Padrões de Faturamento");
    d.listagem = {{QStringLiteral("CODPFA"), QStringLiteral("Padrão"), 16},
                  {QStringLiteral("DSCPFA"), QStringLiteral("Descrição"), 48},
                  {QStringLiteral("TIPPFA"), QStringLiteral("Tipo"), 13},
                  {QStringLiteral("CODCF1"), QStringLiteral("CFOP"), 12},
                  {QStringLiteral("INTFIN"), QStringLiteral("Financ."), 11},
                  {QStringLiteral("ATUEST"), QStringLiteral("Estoque"), 11},
                  {QStringLiteral("LOCPFA"), QStringLiteral("Origem/Destino"), 30},
                  {QStringLiteral("CODIPI"), QStringLiteral("IPI"), 14},
                  {QStringLiteral("CODICM"), QStringLiteral("ICMS"), 14}};
    d.uso.consultas = {QStringLiteral("SELECT c.CODCLI || ' - ' || COALESCE(c.NOMCLI, '') FROM FinCli c"
                                      " WHERE c.CODPFA = :COD AND COALESCE(c.TIPPFA, :TIP) = :TIP ORDER BY c.CODCLI")};
    d.uso.texto = QStringLiteral("Este padrão de faturamento não pode ser inativado por estar em uso. Os cliente que "
                                 "utilizam estão listados na 'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação do Padrão de Faturamento");
    return d;
}

TfmManPfa_GERAL::TfmManPfa_GERAL(QWidget *parent) : TfmManRegra(DeclaracaoPfa(), parent)
{
    setObjectName(QStringLiteral("fmManPfa_GERAL"));
    setWindowTitle(QStringLiteral("Padrões de faturamento"));
    const QStringList simNao = {QStringLiteral("Sim"), QStringLiteral("Nao")};
    EdCodPfa = caixa("EdCodPfa", QStringLiteral("CODPFA"));
    adiciona(QStringLiteral("Código:"), EdCodPfa);
    CbTipPfa = lista("CbTipPfa", QStringLiteral("TIPPFA"), {QStringLiteral("Saida"), QStringLiteral("Entrada")});
    adiciona(QStringLiteral("Tipo de operação:"), CbTipPfa);
    EdDscPfa = caixa("EdDscPfa", QStringLiteral("DSCPFA"));
    adiciona(QStringLiteral("Descrição consulta interna:"), EdDscPfa, true);
    EdDsrPfa = caixa("EdDsrPfa", QStringLiteral("DSRPFA"));
    adiciona(QStringLiteral("Descrição para impressão:"), EdDsrPfa);
    CbModPfa = lista("CbModPfa", QStringLiteral("MODPFA"),
                     {QStringLiteral("RMA"), QStringLiteral("Vendas"), QStringLiteral("Compras"), QStringLiteral("Retornos"),
                      QStringLiteral("Remessas"), QStringLiteral("Importacao"), QStringLiteral("Devolucoes"),
                      QStringLiteral("Complemento"), QStringLiteral("Transferencias"), QStringLiteral("Ajuste"),
                      QStringLiteral("Outros")});
    CbModPfa->setListOnly(false);
    adiciona(QStringLiteral("Tipo de classificação:"), CbModPfa);
    EdCodCf1 = caixa("EdCodCf1", QStringLiteral("CODCF1"));
    EdCodCf1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdCodCf1));
    adiciona(QStringLiteral("Código fiscal da operação :"), EdCodCf1);
    CbLocPfa = lista("CbLocPfa", QStringLiteral("LOCPFA"),
                     {QStringLiteral("Mesmo Estado"), QStringLiteral("Outros Estados"), QStringLiteral("Importacao ou Exportacao")});
    CbLocPfa->setListOnly(false);
    adiciona(QStringLiteral("Origem/Destino :"), CbLocPfa);
    CbIntFin = lista("CbIntFin", QStringLiteral("INTFIN"), simNao);
    adiciona(QStringLiteral("Integra com o financeiro:"), CbIntFin);
    CbAtuEst = lista("CbAtuEst", QStringLiteral("ATUEST"), simNao);
    adiciona(QStringLiteral("Atualiza estoque:"), CbAtuEst);
    LcCodIpi = codigos("LcCodIpi", QStringLiteral("CODIPI"),
                       QStringLiteral("SELECT CODIPI, NOMIPI FROM EstIpi WHERE TIPIPI = :TIP ORDER BY CODIPI"),
                       QStringLiteral("CODIPI"), QStringLiteral("NOMIPI;CODIPI"));
    adiciona(QStringLiteral("Regra de IPI:"), LcCodIpi);
    LcTxfIpi = codigos("LcTxfIpi", QStringLiteral("TXFIPI"),
                       QStringLiteral("SELECT CODTXF, DSRTXF FROM EstTxf WHERE TIPTXF = 'Ipi' ORDER BY CODTXF"),
                       QStringLiteral("CODTXF"), QStringLiteral("DSRTXF;CODTXF"));
    adiciona(QStringLiteral("Texto fiscal (IPI):"), LcTxfIpi);
    LcCodIcm = codigos("LcCodIcm", QStringLiteral("CODICM"),
                       QStringLiteral("SELECT CODICM, MIN(NOMICM) NOMICM FROM EstIcm WHERE TIPICM = :TIP"
                                      " GROUP BY CODICM ORDER BY CODICM"),
                       QStringLiteral("CODICM"), QStringLiteral("NOMICM;CODICM"));
    adiciona(QStringLiteral("Regra de ICMS:"), LcCodIcm);
    LcTxfIcm = codigos("LcTxfIcm", QStringLiteral("TXFICM"),
                       QStringLiteral("SELECT CODTXF, DSRTXF FROM EstTxf WHERE TIPTXF = 'Icms' ORDER BY CODTXF"),
                       QStringLiteral("CODTXF"), QStringLiteral("DSRTXF;CODTXF"));
    adiciona(QStringLiteral("Texto fiscal (ICMS):"), LcTxfIcm);
    CbTrbPis = lista("CbTrbPis", QStringLiteral("TRBPIS"), simNao);
    adiciona(QStringLiteral("Tributar PIS por produto:"), CbTrbPis);
    EdAliqPis = caixa("EdAliqPis", QStringLiteral("ALIQPIS"));
    adiciona(QStringLiteral("%Aliquota:"), EdAliqPis);
    EdCstPis = caixa("EdCstPis", QStringLiteral("CSTPIS"));
    adiciona(QStringLiteral("Situação tributária do PIS:"), EdCstPis);
    ChFretePis = new QCheckBox(QStringLiteral("Somar Frete na Base de Calculo"), pnEdicao);
    ChFretePis->setObjectName(QStringLiteral("ChFretePis"));
    bindField(ChFretePis, dsRegras, QStringLiteral("SOMAR_FRETE_NA_BASE_PIS"))->setCheckValues(1, 0);
    adiciona(QStringLiteral("PIS:"), ChFretePis);
    CbTrbCof = lista("CbTrbCof", QStringLiteral("TRBCOF"), simNao);
    adiciona(QStringLiteral("Tributar COFINS por produto:"), CbTrbCof);
    EdAliqCof = caixa("EdAliqCof", QStringLiteral("ALIQCOF"));
    adiciona(QStringLiteral("%Aliquota:"), EdAliqCof);
    EdCstCof = caixa("EdCstCof", QStringLiteral("CSTCOF"));
    adiciona(QStringLiteral("Situação tributária do COFINS:"), EdCstCof);
    ChFreteCof = new QCheckBox(QStringLiteral("Somar Frete na Base de Calculo"), pnEdicao);
    ChFreteCof->setObjectName(QStringLiteral("ChFreteCof"));
    bindField(ChFreteCof, dsRegras, QStringLiteral("SOMAR_FRETE_NA_BASE_COFINS"))->setCheckValues(1, 0);
    adiciona(QStringLiteral("COFINS:"), ChFreteCof);
    // The charges in the tax bases: the item tax defaults and the database read them as "Sim"/"Nao".
    CbFrtIcm = lista("CbFrtIcm", QStringLiteral("FRTICM"), simNao);
    adiciona(QStringLiteral("BC do ICMS - Frete :"), CbFrtIcm);
    CbFrtIpi = lista("CbFrtIpi", QStringLiteral("FRTIPI"), simNao);
    adiciona(QStringLiteral("BC do IPI - Frete :"), CbFrtIpi);
    CbSegIcm = lista("CbSegIcm", QStringLiteral("SEGICM"), simNao);
    adiciona(QStringLiteral("BC do ICMS - Seguro :"), CbSegIcm);
    CbSegIpi = lista("CbSegIpi", QStringLiteral("SEGIPI"), simNao);
    adiciona(QStringLiteral("BC do IPI - Seguro :"), CbSegIpi);
    CbDesIcm = lista("CbDesIcm", QStringLiteral("DESICM"), simNao);
    adiciona(QStringLiteral("BC do ICMS - Outras Despesas :"), CbDesIcm);
    CbDesIpi = lista("CbDesIpi", QStringLiteral("DESIPI"), simNao);
    adiciona(QStringLiteral("BC do IPI - Outras Despesas :"), CbDesIpi);
    CbConsum = lista("CbConsum", QStringLiteral("CONSUM"), simNao);
    adiciona(QStringLiteral("Incide Ipi?"), CbConsum);
    defineCaixasChave({EdCodPfa, CbTipPfa});

    connectGuarded(EdCodCf1, &QLineEdit::editingFinished, this, &TfmManPfa_GERAL::EdCodCf1Exit);
    connectGuarded(CbTipPfa, &PickEdit::textChanged, this, [this] { recarregaRegras(); });
    connectGuarded(CbTrbPis, &PickEdit::textChanged, this, [this] { habilitaPisCofins(); });
    connectGuarded(CbTrbCof, &PickEdit::textChanged, this, [this] { habilitaPisCofins(); });
    FormCreate();
}

void TfmManPfa_GERAL::novoRegistro(Query &q)
{
    for (const char *c : {"SEGICM", "DESICM", "FRTIPI", "DESIPI", "SEGIPI"})
        q.setValue(QString::fromLatin1(c), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("FRTICM"), QStringLiteral("Sim"));
    for (const char *c : {"INTFIN", "GERLIV", "ATUEST", "TRBPIS", "TRBCOF"})
        q.setValue(QString::fromLatin1(c), QStringLiteral("Sim"));
    q.setValue(QStringLiteral("CONSUM"), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("LOCPFA"), QStringLiteral("Estadual"));
    q.setValue(QStringLiteral("SOMAR_FRETE_NA_BASE_PIS"), 0);
    q.setValue(QStringLiteral("SOMAR_FRETE_NA_BASE_COFINS"), 0);
}

void TfmManPfa_GERAL::EdCodCf1Exit()
{
    if (!dsRegras->isEditing() || EdCodCf1->text().trimmed().isEmpty())
        return;
    const QString cfop = EdCodCf1->text().trimmed();
    if (TipoDoCfop(cfop).isEmpty())
        ErroNoCampo(QStringLiteral("CFOP Informada com Caractere Invalido."), EdCodCf1);
    QuRegras->setValue(QStringLiteral("CODCF1"), cfop);
    QuRegras->setValue(QStringLiteral("TIPPFA"), TipoDoCfop(cfop));
    QuRegras->setValue(QStringLiteral("LOCPFA"), LocalDoCfop(cfop));
}

void TfmManPfa_GERAL::validaRegistro(Query &q)
{
    for (const char *c : {"CODPFA", "TIPPFA", "LOCPFA", "MODPFA", "CODIPI", "CODICM", "TXFIPI", "TXFICM"}) {
        const QString n = QString::fromLatin1(c);
        const QString v = q.value(n).toString().trimmed();
        if (v != q.value(n).toString() || (v.isEmpty() && !q.value(n).isNull()))
            q.setValue(n, v.isEmpty() ? QVariant() : QVariant(v));
    }
    const QString cfop = q.value(QStringLiteral("CODCF1")).toString().trimmed();
    if (cfop.isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdCodCf1);
    if (TipoDoCfop(cfop).isEmpty())
        ErroNoCampo(QStringLiteral("CFOP Informada com Caractere Invalido."), EdCodCf1);
    if (q.value(QStringLiteral("LOCPFA")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), CbLocPfa);
    static const QStringList perguntas = {
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de mesmo estado. Confirma ?"),
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de outros estados. Confirma ?"),
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de importacao ou "
                       "exportacao. Confirma ?")};
    if (const int p = PerguntaOrigemDestino(q.value(QStringLiteral("LOCPFA")).toString(), cfop);
        p > 0 && MostraMensagem(perguntas.at(p - 1), QStringLiteral("O")) != 1) {
        pcPaginas->setCurrentWidget(tsIdentificacao);
        CbLocPfa->setFocus();
        throw SilentAbort();
    }
    const QString tipo = TipoDoCfop(cfop);
    if (q.value(QStringLiteral("TIPPFA")).toString() != tipo)
        q.setValue(QStringLiteral("TIPPFA"), tipo);
    // The rules the standard names are of its own type; the ICMS rule's row: the first of the code.
    if (q.value(QStringLiteral("CODIPI")).isNull())
        q.setValue(QStringLiteral("TIPIPI"), QVariant());
    else
        q.setValue(QStringLiteral("TIPIPI"), tipo);
    if (q.value(QStringLiteral("CODICM")).isNull()) {
        q.setValue(QStringLiteral("TIPICM"), QVariant());
        q.setValue(QStringLiteral("ID_ESTICM"), 0);
    } else {
        q.setValue(QStringLiteral("TIPICM"), tipo);
        q.setValue(QStringLiteral("ID_ESTICM"),
                   Database::scalar(QStringLiteral("SELECT MIN(ID_ESTICM) FROM EstIcm WHERE CODICM = :COD AND TIPICM = :TIP"),
                                    {{QStringLiteral("COD"), q.value(QStringLiteral("CODICM")).toString()},
                                     {QStringLiteral("TIP"), tipo}}));
    }
}

void TfmManPfa_GERAL::recarregaRegras()
{
    const QString tipo = QuRegras->isActive() && !QuRegras->isEmpty() ? QuRegras->value(QStringLiteral("TIPPFA")).toString().trimmed()
                                                                      : QString();
    recarrega(LcCodIpi, {{QStringLiteral("TIP"), tipo}});
    recarrega(LcCodIcm, {{QStringLiteral("TIP"), tipo}});
}

void TfmManPfa_GERAL::habilitaPisCofins()
{
    const bool pis = CbTrbPis->text().trimmed() == QLatin1String("Sim");
    EdAliqPis->setEnabled(!pis);
    EdCstPis->setEnabled(!pis);
    const bool cof = CbTrbCof->text().trimmed() == QLatin1String("Sim");
    EdAliqCof->setEnabled(!cof);
    EdCstCof->setEnabled(!cof);
}

void TfmManPfa_GERAL::registroMudou()
{
    recarregaRegras();
    habilitaPisCofins();
}

} // namespace regras
