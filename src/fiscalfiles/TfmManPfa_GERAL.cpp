/*
 * Edits the billing standards of table EstPfa on top of TfmManRegra. DeclaracaoPfa describes the
 * table, grid, listing and usage check as data, and the constructor builds boxes bound to the
 * record's columns. The first digit of the CFOP drives much of the rest: it gives the operation
 * type and the origin/destination, and the type in turn selects which IPI and ICMS rules are
 * offered. EdCodCf1Exit applies this while the user types, and validaRegistro repeats the checks
 * and derives the dependent columns before the record is saved.
 */
#include "fiscalfiles/TfmManPfa_GERAL.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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

// Only the first character of the trimmed text counts: "1.102" gives "Entrada", "5102" gives
// "Saida". Blank text and any other start, such as "4.102", give an empty string, which the
// callers use as their test for an invalid CFOP. The remaining digits are not checked.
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

// The digits go in pairs, one for entries and one for exits: 1 and 5, 2 and 6, 3 and 7. So "6.102"
// gives "Outros Estados". The texts are stored in LOCPFA, offered by CbLocPfa and compared in
// PerguntaOrigemDestino, so a change of spelling has to reach all of them.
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

// Returns 0 when the stored origin/destination agrees with the CFOP or there is no CFOP; otherwise
// the number of the question to ask, which names what the CFOP says: 1 same state, 2 other states,
// 3 abroad. "Mesmo Estado" with "6.102" gives 2. The first digit must already be known to be
// valid, as a "4" would also come out as a question.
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
    // Any text other than the two state names is handled as abroad, so here "5.102" gives 1 and
    // "7.102" gives 0.
    return exterior ? 0 : (mesmo ? 1 : 2);
}

// Plain data for the base class, with no access to the database. A standard is identified by code
// and type together, so one code can stand for an entry and for an exit.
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
    // The key columns close each order, so that standards with the same description still come in
    // a fixed sequence.
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODPFA, TIPPFA")},
                {QStringLiteral("Descrição"), QStringLiteral("DSCPFA, CODPFA, TIPPFA")}};
    d.grade = {{QStringLiteral("CODPFA"), QStringLiteral("Código")},   {QStringLiteral("DSCPFA"), QStringLiteral("Descrição")},
               {QStringLiteral("TIPPFA"), QStringLiteral("Tipo")},     {QStringLiteral("LOCPFA"), QStringLiteral("Origem/Destino")},
               {QStringLiteral("CODCF1"), QStringLiteral("C F O P")},  {QStringLiteral("ALIQPIS"), QStringLiteral("ALIQPIS")},
               {QStringLiteral("ALIQCOF"), QStringLiteral("ALIQCOF")}, {QStringLiteral("CSTPIS"), QStringLiteral("CSTPIS")},
               {QStringLiteral("CSTCOF"), QStringLiteral("CSTCOF")},   {QStringLiteral("FLGATIVO"), QStringLiteral("FLGATIVO")}};
    d.tituloListagem = QStringLiteral("Padrões de Faturamento");
    // Per standard a block: what it is, its rules and texts, then the charges in each tax base.
    const QString num = QStringLiteral("###,###,##0.00");
    // After the title and the column come the horizontal and vertical position. Rows without a
    // column are headings of a tax base. The upper part has two columns, at 0 and 95; from 57 down
    // there are three, at 0, 73 and 125, for ICMS-ST, PIS and COFINS. Charge lines are 5 apart, so
    // a new charge has to move everything below it in its column. The percentages carry the num
    // format, while the "Sim"/"Nao" charges are printed as stored.
    d.bloco = {{QStringLiteral("Padrão de Faturamento"), QStringLiteral("CODPFA"), 0, 0, 20},
               {QString(), QStringLiteral("DSCPFA"), 65, 0, 100, 0},
               {QStringLiteral("Tipo de operação"), QStringLiteral("TIPPFA"), 0, 5, 30},
               {QStringLiteral("Código fiscal da operação"), QStringLiteral("CODCF1"), 95, 5, 20},
               {QStringLiteral("Integrar com o financeiro ?"), QStringLiteral("INTFIN"), 0, 10, 30},
               {QStringLiteral("Atualizar estoque ? "), QStringLiteral("ATUEST"), 95, 10, 20},
               {QStringLiteral("Para consumidor final ?"), QStringLiteral("CONSUM"), 0, 15, 30},
               {QStringLiteral("Origem/Destino"), QStringLiteral("LOCPFA"), 95, 15, 50},
               {QStringLiteral("Regra de IPI"), QStringLiteral("CODIPI"), 0, 20, 30},
               {QStringLiteral("Regra de ICMS"), QStringLiteral("CODICM"), 95, 20, 30},
               {QStringLiteral("Texto Fiscal (IPI)"), QStringLiteral("TXFIPI"), 0, 25, 30},
               {QStringLiteral("Texto Fiscal (ICMS)"), QStringLiteral("TXFICM"), 95, 25, 30},
               {QStringLiteral("Base de calculo de ICMS"), QString(), 0, 31, 0, 60},
               {QStringLiteral("Base de calculo de IPI"), QString(), 95, 31, 0, 60},
               {QStringLiteral("Frete"), QStringLiteral("FRTICM"), 0, 36, 30},
               {QStringLiteral("Frete"), QStringLiteral("FRTIPI"), 95, 36, 30},
               {QStringLiteral("Seguro"), QStringLiteral("SEGICM"), 0, 41, 30},
               {QStringLiteral("Seguro"), QStringLiteral("SEGIPI"), 95, 41, 30},
               {QStringLiteral("Outras Despesas"), QStringLiteral("DESICM"), 0, 46, 30},
               {QStringLiteral("Outras Despesas"), QStringLiteral("DESIPI"), 95, 46, 30},
               {QStringLiteral("(%) Desconto"), QStringLiteral("DSCICM"), 0, 51, 25, 45, num},
               {QStringLiteral("(%) Desconto"), QStringLiteral("DSCIPI"), 95, 51, 25, 45, num},
               {QStringLiteral("Base de calculo de ICMS - ST"), QString(), 0, 57, 0, 60},
               {QStringLiteral("(%) Frete"), QStringLiteral("FRTSUB"), 0, 62, 25, 45, num},
               {QStringLiteral("(%) Seguro"), QStringLiteral("SEGSUB"), 0, 67, 25, 45, num},
               {QStringLiteral("(%) Outras Despesas"), QStringLiteral("DESSUB"), 0, 72, 25, 45, num},
               {QStringLiteral("(%) Desconto"), QStringLiteral("DSCSUB"), 0, 77, 25, 45, num},
               {QStringLiteral("Base de calculo de PIS"), QString(), 73, 57, 0, 60},
               {QStringLiteral("(%) Frete"), QStringLiteral("FRTPIS"), 73, 62, 15, 34, num},
               {QStringLiteral("(%) Seguro"), QStringLiteral("SEGPIS"), 73, 67, 15, 34, num},
               {QStringLiteral("(%) Outras Despesas"), QStringLiteral("DESPIS"), 73, 72, 15, 34, num},
               {QStringLiteral("(%) Desconto"), QStringLiteral("DSCPIS"), 73, 77, 15, 34, num},
               {QStringLiteral("Base de calculo de COFINS"), QString(), 125, 57, 0, 60},
               {QStringLiteral("(%) Frete"), QStringLiteral("FRTCOF"), 125, 62, 15, 34, num},
               {QStringLiteral("(%) Seguro"), QStringLiteral("SEGCOF"), 125, 67, 15, 34, num},
               {QStringLiteral("(%) Outras Despesas"), QStringLiteral("DESCOF"), 125, 72, 15, 34, num},
               {QStringLiteral("(%) Desconto"), QStringLiteral("DSCCOF"), 125, 77, 15, 34, num}};
    // A customer with no type of its own counts for the type being asked about: with CODPFA 10 and
    // a null TIPPFA it holds both the entry and the exit standard 10 in use. The name goes through
    // COALESCE because joining a null would make the whole line null.
    d.uso.consultas = {QStringLiteral("SELECT c.CODCLI || ' - ' || COALESCE(c.NOMCLI, '') FROM FinCli c"
                                      " WHERE c.CODPFA = :COD AND COALESCE(c.TIPPFA, :TIP) = :TIP ORDER BY c.CODCLI")};
    d.uso.texto = QStringLiteral("Este padrão de faturamento não pode ser inativado por estar em uso. Os cliente que "
                                 "utilizam estão listados na 'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação do Padrão de Faturamento");
    d.uso.textoExclusao = QStringLiteral("Este padrão de faturamento não pode ser excluído por estar em uso. Os clientes que "
                                         "o utilizam estão listados na 'Área de transferência'.");
    return d;
}

// Each box is bound to its column when it is created, and goes into the group opened by the latest
// call of grupo, so the order of the statements is the order on the page. The signals are
// connected only after all boxes exist, because their handlers use the rule lists and the PIS and
// COFINS boxes. FormCreate comes last.
TfmManPfa_GERAL::TfmManPfa_GERAL(QWidget *parent) : TfmManRegra(DeclaracaoPfa(), parent)
{
    setObjectName(QStringLiteral("fmManPfa_GERAL"));
    setWindowTitle(QStringLiteral("Padrões de faturamento"));
    const QStringList simNao = {QStringLiteral("Sim"), QStringLiteral("Nao")};
    // What the standard is: its code, descriptions, classification and CFOP.
    grupo(QString());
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
    // The declaration knows classifications that this list does not offer, "Vales" and "Servicos"
    // among them, so the box has to accept text from outside its list.
    CbModPfa->setListOnly(false);
    adiciona(QStringLiteral("Tipo de classificação:"), CbModPfa);
    EdCodCf1 = caixa("EdCodCf1", QStringLiteral("CODCF1"));
    // Limits the characters only. Text such as "4.102" or ".5" still gets through, which is why
    // EdCodCf1Exit and validaRegistro both test it with TipoDoCfop.
    EdCodCf1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdCodCf1));
    adiciona(QStringLiteral("Código fiscal da operação :"), EdCodCf1);
    CbLocPfa = lista("CbLocPfa", QStringLiteral("LOCPFA"),
                     {QStringLiteral("Mesmo Estado"), QStringLiteral("Outros Estados"), QStringLiteral("Importacao ou Exportacao")});
    CbLocPfa->setListOnly(false);
    adiciona(QStringLiteral("Origem/Destino :"), CbLocPfa);
    adiciona(QString(), ChAtivo);

    grupo(QStringLiteral("Comportamento"), 1);
    CbIntFin = lista("CbIntFin", QStringLiteral("INTFIN"), simNao);
    adiciona(QStringLiteral("Integra com o financeiro:"), CbIntFin);
    CbAtuEst = lista("CbAtuEst", QStringLiteral("ATUEST"), simNao);
    adiciona(QStringLiteral("Atualiza estoque:"), CbAtuEst);

    grupo(QStringLiteral("IPI"), 1, PosicaoGrupo::AoLado);
    // The list depends on :TIP, the operation type of the current record, and is refilled by
    // recarregaRegras whenever that type or the record changes. The name is shown beside the code,
    // but CODIPI is what the record stores.
    LcCodIpi = codigos("LcCodIpi", QStringLiteral("CODIPI"),
                       QStringLiteral("SELECT CODIPI, NOMIPI FROM EstIpi WHERE TIPIPI = :TIP ORDER BY CODIPI"),
                       QStringLiteral("CODIPI"), QStringLiteral("NOMIPI;CODIPI"));
    adiciona(QStringLiteral("Regra de IPI:"), LcCodIpi);
    // The text type is fixed in the query, so unlike the rule lists this one needs no reload when
    // the operation type changes.
    LcTxfIpi = codigos("LcTxfIpi", QStringLiteral("TXFIPI"),
                       QStringLiteral("SELECT CODTXF, DSRTXF FROM EstTxf WHERE TIPTXF = 'Ipi' ORDER BY CODTXF"),
                       QStringLiteral("CODTXF"), QStringLiteral("DSRTXF;CODTXF"));
    adiciona(QStringLiteral("Texto fiscal (IPI):"), LcTxfIpi);

    grupo(QStringLiteral("ICMS"), 1, PosicaoGrupo::AoLado);
    // EstIcm can hold several rows for one code and type. Grouping offers each code once, with the
    // alphabetically first name; validaRegistro later settles on one row by its lowest ID_ESTICM.
    LcCodIcm = codigos("LcCodIcm", QStringLiteral("CODICM"),
                       QStringLiteral("SELECT CODICM, MIN(NOMICM) NOMICM FROM EstIcm WHERE TIPICM = :TIP"
                                      " GROUP BY CODICM ORDER BY CODICM"),
                       QStringLiteral("CODICM"), QStringLiteral("NOMICM;CODICM"));
    adiciona(QStringLiteral("Regra de ICMS:"), LcCodIcm);
    LcTxfIcm = codigos("LcTxfIcm", QStringLiteral("TXFICM"),
                       QStringLiteral("SELECT CODTXF, DSRTXF FROM EstTxf WHERE TIPTXF = 'Icms' ORDER BY CODTXF"),
                       QStringLiteral("CODTXF"), QStringLiteral("DSRTXF;CODTXF"));
    adiciona(QStringLiteral("Texto fiscal (ICMS):"), LcTxfIcm);

    // PIS and COFINS: by the product's rule, or at the standard's own rate and situation (the
    // code typed, or picked by its name from the list beside it).
    grupo(QStringLiteral("Tributa PIS"));
    CbTrbPis = lista("CbTrbPis", QStringLiteral("TRBPIS"), simNao);
    adiciona(QStringLiteral("Tributar PIS por produto:"), CbTrbPis);
    EdAliqPis = caixa("EdAliqPis", QStringLiteral("ALIQPIS"));
    adiciona(QStringLiteral("%Aliquota:"), EdAliqPis);
    EdCstPis = caixa("EdCstPis", QStringLiteral("CSTPIS"), 2);
    // Bound to the same CSTPIS column as the box beside it, so the record holds a single situation
    // whichever way it was entered. COFINS below is built in the same manner.
    LcCstPis = codigos("LcCstPis", QStringLiteral("CSTPIS"),
                       QStringLiteral("SELECT SIGNFE, NOMPIS FROM EstPis ORDER BY ID_ESTPIS, SIGNFE"),
                       QStringLiteral("SIGNFE"), QStringLiteral("NOMPIS"));
    adiciona(QStringLiteral("Situação tributária do PIS:"), lado(EdCstPis, LcCstPis));
    ChFretePis = new QCheckBox(QStringLiteral("Somar Frete na Base de Calculo"), pnEdicao);
    ChFretePis->setObjectName(QStringLiteral("ChFretePis"));
    // Stored as the numbers 1 and 0, unlike the "Sim"/"Nao" lists of this page; novoRegistro
    // writes the matching 0.
    bindField(ChFretePis, dsRegras, QStringLiteral("SOMAR_FRETE_NA_BASE_PIS"))->setCheckValues(1, 0);
    adiciona(QString(), ChFretePis);

    grupo(QStringLiteral("Tributa COFINS"), 2, PosicaoGrupo::AoLado);
    CbTrbCof = lista("CbTrbCof", QStringLiteral("TRBCOF"), simNao);
    adiciona(QStringLiteral("Tributar COFINS por produto:"), CbTrbCof);
    EdAliqCof = caixa("EdAliqCof", QStringLiteral("ALIQCOF"));
    adiciona(QStringLiteral("%Aliquota:"), EdAliqCof);
    EdCstCof = caixa("EdCstCof", QStringLiteral("CSTCOF"), 2);
    LcCstCof = codigos("LcCstCof", QStringLiteral("CSTCOF"),
                       QStringLiteral("SELECT SIGNFE, NOMCOF FROM EstCof ORDER BY ID_ESTCOF, SIGNFE"),
                       QStringLiteral("SIGNFE"), QStringLiteral("NOMCOF"));
    adiciona(QStringLiteral("Situação tributária do COFINS:"), lado(EdCstCof, LcCstCof));
    ChFreteCof = new QCheckBox(QStringLiteral("Somar Frete na Base de Calculo"), pnEdicao);
    ChFreteCof->setObjectName(QStringLiteral("ChFreteCof"));
    bindField(ChFreteCof, dsRegras, QStringLiteral("SOMAR_FRETE_NA_BASE_COFINS"))->setCheckValues(1, 0);
    adiciona(QString(), ChFreteCof);

    // The tax bases at the foot of the page, one column per tax, one line per charge. The ICMS
    // and IPI charges are "Sim"/"Nao" (the item tax defaults and the database read them so);
    // the substitution, PIS and COFINS charges and every discount are percentages of the charge
    // that enter the base.
    QGroupBox *gbBases = grupo(QStringLiteral("Bases de cálculo"));
    gbBases->setObjectName(QStringLiteral("gbBases"));
    // The cast is unchecked and relies on grupo giving its box a QGridLayout.
    auto *lb = static_cast<QGridLayout *>(gbBases->layout());
    const QStringList colunasBase = {QStringLiteral("BC do IPI (%)"), QStringLiteral("BC do ICMS"),
                                     QStringLiteral("BC do ICMS - ST"), QStringLiteral("BC do ICMS - PIS"),
                                     QStringLiteral("BC do ICMS - COFINS")};
    // Row 0 holds the tax names and column 0 the charge names, hence the shifts by one. "BC do
    // ICMS" is item 1 and lands in column 2, the column passed for CbFrtIcm and the other ICMS
    // boxes; a reordered list would leave headings over the wrong boxes.
    for (int c = 0; c < colunasBase.size(); ++c) {
        auto *t = new QLabel(colunasBase.at(c), gbBases);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        lb->addWidget(t, 0, c + 1);
    }
    const QStringList linhasBase = {QStringLiteral("Frete :"), QStringLiteral("Seguro :"), QStringLiteral("Outras Despesas :"),
                                    QStringLiteral("Desconto Inc."), QStringLiteral("Incide Ipi?")};
    for (int l = 0; l < linhasBase.size(); ++l)
        lb->addWidget(new QLabel(linhasBase.at(l), gbBases), l + 1, 0);
    // Makes a bound box for a percentage and moves it into the grid. The validator takes up to
    // three digits and two decimals, with comma or dot, so "12,5" passes but so does "999"; the
    // limit of 100 is enforced in validaRegistro.
    const auto percentual = [&](const char *nome, const char *campo, int linha, int coluna) {
        ThDBEdit *e = caixa(nome, QString::fromLatin1(campo));
        e->setParent(gbBases);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([,.][0-9]{0,2})?")), e));
        lb->addWidget(e, linha, coluna);
        return e;
    };
    // The counterpart of percentual for charges that enter a base entirely or not at all.
    const auto simNaoBase = [&](const char *nome, const char *campo, int linha, int coluna) {
        PickEdit *p = lista(nome, QString::fromLatin1(campo), simNao);
        p->setParent(gbBases);
        lb->addWidget(p, linha, coluna);
        return p;
    };
    // Line by line, so that Tab walks along a charge across the taxes.
    CbFrtIpi = simNaoBase("CbFrtIpi", "FRTIPI", 1, 1);
    CbFrtIcm = simNaoBase("CbFrtIcm", "FRTICM", 1, 2);
    EdFrtSub = percentual("EdFrtSub", "FRTSUB", 1, 3);
    EdFrtPis = percentual("EdFrtPis", "FRTPIS", 1, 4);
    EdFrtCof = percentual("EdFrtCof", "FRTCOF", 1, 5);
    CbSegIpi = simNaoBase("CbSegIpi", "SEGIPI", 2, 1);
    CbSegIcm = simNaoBase("CbSegIcm", "SEGICM", 2, 2);
    EdSegSub = percentual("EdSegSub", "SEGSUB", 2, 3);
    EdSegPis = percentual("EdSegPis", "SEGPIS", 2, 4);
    EdSegCof = percentual("EdSegCof", "SEGCOF", 2, 5);
    CbDesIpi = simNaoBase("CbDesIpi", "DESIPI", 3, 1);
    CbDesIcm = simNaoBase("CbDesIcm", "DESICM", 3, 2);
    EdDesSub = percentual("EdDesSub", "DESSUB", 3, 3);
    EdDesPis = percentual("EdDesPis", "DESPIS", 3, 4);
    EdDesCof = percentual("EdDesCof", "DESCOF", 3, 5);
    EdDscIpi = percentual("EdDscIpi", "DSCIPI", 4, 1);
    EdDscIcm = percentual("EdDscIcm", "DSCICM", 4, 2);
    EdDscSub = percentual("EdDscSub", "DSCSUB", 4, 3);
    EdDscPis = percentual("EdDscPis", "DSCPIS", 4, 4);
    EdDscCof = percentual("EdDscCof", "DSCCOF", 4, 5);
    CbConsum = simNaoBase("CbConsum", "CONSUM", 5, 2);
    // Shown as stored, not typed here.
    int colunaConsumo = 3;
    // The three columns fill row 5 from grid column 3 on: CONSUMST under ICMS-ST, CONSUMPIS under
    // PIS, CONSUMCOF under COFINS. Without focus they are also skipped by Tab. The column name
    // serves as object name too.
    for (const char *campo : {"CONSUMST", "CONSUMPIS", "CONSUMCOF"}) {
        ThDBEdit *e = caixa(campo, QString::fromLatin1(campo));
        e->setParent(gbBases);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        lb->addWidget(e, 5, colunaConsumo++);
    }
    // The same two columns as the key in DeclaracaoPfa; the two must stay in step.
    defineCaixasChave({EdCodPfa, CbTipPfa});

    connectGuarded(EdCodCf1, &QLineEdit::editingFinished, this, &TfmManPfa_GERAL::EdCodCf1Exit);
    // The handler reads the type from the record, not from this box, whereas habilitaPisCofins
    // reads the text of its boxes.
    connectGuarded(CbTipPfa, &PickEdit::textChanged, this, [this] { recarregaRegras(); });
    connectGuarded(CbTrbPis, &PickEdit::textChanged, this, [this] { habilitaPisCofins(); });
    connectGuarded(CbTrbCof, &PickEdit::textChanged, this, [this] { habilitaPisCofins(); });
    FormCreate();
}

// Fills the defaults of a new record. Freight enters the ICMS base and the other charges start
// outside the ICMS and IPI bases. The CFOP is left for the user to give, and the operation type
// follows from it.
void TfmManPfa_GERAL::novoRegistro(Query &q)
{
    for (const char *c : {"SEGICM", "DESICM", "FRTIPI", "DESIPI", "SEGIPI"})
        q.setValue(QString::fromLatin1(c), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("FRTICM"), QStringLiteral("Sim"));
    // GERLIV has no box on this page, so its value comes from here. With TRBPIS and TRBCOF at
    // "Sim", a new record starts taxed by product and its own rates are disabled.
    for (const char *c : {"INTFIN", "GERLIV", "ATUEST", "TRBPIS", "TRBCOF"})
        q.setValue(QString::fromLatin1(c), QStringLiteral("Sim"));
    q.setValue(QStringLiteral("CONSUM"), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("LOCPFA"), QStringLiteral("Estadual"));
    // Percentages start at 0 instead of null, so a base takes in none of a charge until someone
    // enters a share.
    for (const char *c : {"DSCIPI", "DSCICM", "FRTSUB", "SEGSUB", "DESSUB", "DSCSUB", "FRTPIS", "SEGPIS", "DESPIS", "DSCPIS",
                          "FRTCOF", "SEGCOF", "DESCOF", "DSCCOF"})
        q.setValue(QString::fromLatin1(c), 0);
    q.setValue(QStringLiteral("SOMAR_FRETE_NA_BASE_PIS"), 0);
    q.setValue(QStringLiteral("SOMAR_FRETE_NA_BASE_COFINS"), 0);
}

// Runs when the CFOP box is left or Enter is pressed, and does nothing unless the record is being
// edited. A blank CFOP is let through here, so that the user can leave the box, and is refused on
// saving. A valid one overwrites type and origin/destination, even if they were chosen by hand:
// "3.102" sets "Entrada" and "Importacao ou Exportacao".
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

// Checks the record and also changes it. Texts are cleaned first, because the later steps test
// them for null; then come the checks that refuse the record, then the question the user may
// accept, so nobody is asked to confirm a record that would be refused anyway. The columns derived
// from the CFOP are written last.
void TfmManPfa_GERAL::validaRegistro(Query &q)
{
    for (const char *c : {"CODPFA", "TIPPFA", "LOCPFA", "MODPFA", "CODIPI", "CODICM", "TXFIPI", "TXFICM"}) {
        const QString n = QString::fromLatin1(c);
        const QString v = q.value(n).toString().trimmed();
        // Blank text becomes null and surrounding spaces go: " 12 " is stored as "12", "  " as
        // null. A field that is already clean is not written again.
        if (v != q.value(n).toString() || (v.isEmpty() && !q.value(n).isNull()))
            q.setValue(n, v.isEmpty() ? QVariant() : QVariant(v));
    }
    // A charge enters a base by at most all of it.
    for (ThDBEdit *e : {EdDscIpi, EdDscIcm, EdFrtSub, EdSegSub, EdDesSub, EdDscSub, EdFrtPis, EdSegPis, EdDesPis, EdDscPis,
                        EdFrtCof, EdSegCof, EdDesCof, EdDscCof}) {
        // A null percentage is accepted, as are 0 and 100 themselves; 100.5 is refused. Going
        // through the boxes gives both the column to read and the place to show the error.
        const QVariant v = q.value(e->dataField());
        if (!v.isNull() && (v.toDouble() < 0 || v.toDouble() > 100))
            ErroNoCampo(QStringLiteral("Percentual da base de cálculo deve estar entre 0 e 100."), e);
    }
    const QString cfop = q.value(QStringLiteral("CODCF1")).toString().trimmed();
    if (cfop.isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdCodCf1);
    if (TipoDoCfop(cfop).isEmpty())
        ErroNoCampo(QStringLiteral("CFOP Informada com Caractere Invalido."), EdCodCf1);
    if (q.value(QStringLiteral("LOCPFA")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), CbLocPfa);
    // The order follows the numbers returned by PerguntaOrigemDestino, which start at 1: result 2
    // picks the second text, about other states.
    static const QStringList perguntas = {
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de mesmo estado. Confirma ?"),
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de outros estados. Confirma ?"),
        QStringLiteral("Origem/Destino do padrao de faturamento informado esta incorreto. CFOP informado de importacao ou "
                       "exportacao. Confirma ?")};
    // An answer of 1 keeps the origin/destination as it stands, although it differs from the CFOP.
    if (const int p = PerguntaOrigemDestino(q.value(QStringLiteral("LOCPFA")).toString(), cfop);
        p > 0 && MostraMensagem(perguntas.at(p - 1), QStringLiteral("O")) != 1) {
        // The page has to come to the front before its box can take the focus. The exception then
        // leaves before any of the derived columns below is written.
        pcPaginas->setCurrentWidget(tsIdentificacao);
        CbLocPfa->setFocus();
        throw SilentAbort();
    }
    // The CFOP has the last word on the type: with "5.102" a record marked "Entrada" is saved as
    // "Saida". The rule types below use this value too, so they cannot differ from TIPPFA.
    const QString tipo = TipoDoCfop(cfop);
    if (q.value(QStringLiteral("TIPPFA")).toString() != tipo)
        q.setValue(QStringLiteral("TIPPFA"), tipo);
    // The rules the standard names are of its own type; the ICMS rule's row: the first of the code.
    if (q.value(QStringLiteral("CODIPI")).isNull())
        q.setValue(QStringLiteral("TIPIPI"), QVariant());
    else
        q.setValue(QStringLiteral("TIPIPI"), tipo);
    // Without an ICMS rule the type is cleared but the row number becomes 0, not null. Blank codes
    // arrive here as null thanks to the cleaning above.
    if (q.value(QStringLiteral("CODICM")).isNull()) {
        q.setValue(QStringLiteral("TIPICM"), QVariant());
        q.setValue(QStringLiteral("ID_ESTICM"), 0);
    } else {
        q.setValue(QStringLiteral("TIPICM"), tipo);
        // If the code has rows 7 and 9 for this type, 7 is stored.
        q.setValue(QStringLiteral("ID_ESTICM"),
                   Database::scalar(QStringLiteral("SELECT MIN(ID_ESTICM) FROM EstIcm WHERE CODICM = :COD AND TIPICM = :TIP"),
                                    {{QStringLiteral("COD"), q.value(QStringLiteral("CODICM")).toString()},
                                     {QStringLiteral("TIP"), tipo}}));
    }
}

// Refills the two lists that depend on the operation type. The query is tested first because a
// closed or empty one has no current record to read TIPPFA from.
void TfmManPfa_GERAL::recarregaRegras()
{
    const QString tipo = QuRegras->isActive() && !QuRegras->isEmpty() ? QuRegras->value(QStringLiteral("TIPPFA")).toString().trimmed()
                                                                      : QString();
    recarrega(LcCodIpi, {{QStringLiteral("TIP"), tipo}});
    recarrega(LcCodIcm, {{QStringLiteral("TIP"), tipo}});
}

// "Sim" means the product's rule decides, so the standard's own rate and situation are disabled.
// Any other text, blank included, enables them. The values themselves are not cleared, and PIS and
// COFINS are switched independently.
void TfmManPfa_GERAL::habilitaPisCofins()
{
    const bool pis = CbTrbPis->text().trimmed() == QLatin1String("Sim");
    // The list type is spelled out because the boxes are of different classes, and a braced list
    // of mixed pointers has no type the loop could deduce.
    for (QWidget *w : std::initializer_list<QWidget *>{EdAliqPis, EdCstPis, LcCstPis})
        w->setEnabled(!pis);
    const bool cof = CbTrbCof->text().trimmed() == QLatin1String("Sim");
    for (QWidget *w : std::initializer_list<QWidget *>{EdAliqCof, EdCstCof, LcCstCof})
        w->setEnabled(!cof);
}

// Another record may have another type and other PIS and COFINS choices, so both the rule lists
// and the enabled boxes are brought up to date.
void TfmManPfa_GERAL::registroMudou()
{
    recarregaRegras();
    habilitaPisCofins();
}

} // namespace regras
