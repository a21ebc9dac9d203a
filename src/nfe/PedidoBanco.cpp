#include "nfe/PedidoBanco.h"
#include "nfe/CalculoNFe.h"
#include "nfe/ContratoNFe.h"

#include <initializer_list>

#include <QSqlQuery>
#include <QHash>
#include <QVariantMap>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/Funcoes.h"

namespace nfe {

namespace {

QVariantMap parametros(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp},
            {QStringLiteral("DteRes"), c.dteRes},
            {QStringLiteral("NumRes"), c.numRes},
            {QStringLiteral("SeqLib"), c.seqLib},
            {QStringLiteral("SeqFat"), c.seqFat}};
}

/// Runs a read, forward only.
QSqlQuery le(const QString &sql, const QVariantMap &parametros = {})
{
    QSqlQuery q = Database::query();
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError(), sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    return q;
}

const QString kOnde = QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTERES = :DteRes and %1.NUMRES = :NumRes"
                                     " and %1.SEQLIB = :SeqLib and %1.SEQFAT = :SeqFat");

/// A select list whose columns are read by name: each expression's name is its alias or its
/// column (what follows the last "."). The positions come from the list itself, not from
/// the driver's record, which asks the catalogue once per column.
class Colunas
{
public:
    explicit Colunas(const QStringList &expressoes)
        : m_lista(expressoes.join(QStringLiteral(", "))), m_tamanho(int(expressoes.size()))
    {
        for (int i = 0; i < expressoes.size(); ++i) {
            QString e = expressoes.at(i).trimmed();
            const qsizetype as = e.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
            const QString nome = as >= 0 ? e.mid(as + 4).trimmed() : e.mid(e.lastIndexOf(u'.') + 1);
            m_posicao.insert(nome.toUpper().toLatin1(), i);
        }
    }
    const QString &lista() const { return m_lista; }
    /// The number of expressions of the list.
    int tamanho() const { return m_tamanho; }
    /// The callers pass literals: their addresses are remembered, so a name is hashed once.
    int posicao(const char *nome) const
    {
        const auto it = m_porEndereco.constFind(nome);
        if (it != m_porEndereco.constEnd())
            return it.value();
        const int k = m_posicao.value(QByteArray::fromRawData(nome, qsizetype(qstrlen(nome))), -1);
        Q_ASSERT_X(k >= 0, "Colunas", nome);
        m_porEndereco.insert(nome, k);
        return k;
    }

private:
    QString m_lista;
    int m_tamanho;
    QHash<QByteArray, int> m_posicao; ///< upper-case names; callers name columns in upper case
    mutable QHash<const char *, int> m_porEndereco;
};

/// Reads the columns of a row by name.
class Linha
{
public:
    Linha(const QSqlQuery &q, const Colunas &c) : m_q(q), m_c(c) {}
    QString t(const char *coluna) const { return Database::cleaned(v(coluna)).toString(); }
    int i(const char *coluna) const { return v(coluna).toInt(); }
    qint64 l(const char *coluna) const { return v(coluna).toLongLong(); }
    Decimal d(const char *coluna) const
    {
        const QVariant x = v(coluna);
        // The driver gives NUMERIC columns as doubles; no column read here has more than four
        // decimals, so the nearest value of four decimals is the stored one.
        if (x.typeId() == QMetaType::Double)
            return Decimal::fromDouble(x.toDouble(), 4);
        return Decimal::fromVariant(x).value_or(Decimal());
    }
    QDate data(const char *coluna) const { return v(coluna).toDate(); }
    bool nulo(const char *coluna) const { return v(coluna).isNull(); }
    QVariant v(const char *coluna) const { return m_q.value(m_c.posicao(coluna)); }

private:
    const QSqlQuery &m_q;
    const Colunas &m_c;
};

void endereco(EnderecoPedido &e, const Linha &r, const char *tipo, const char *rua, const char *numero,
              const char *complemento, const char *bairro, const char *cidade, const char *uf, const char *cep,
              const char *idUf, const char *sigNfe, const char *nomCie)
{
    e.tipoLogradouro = r.t(tipo);
    e.logradouro = r.t(rua);
    e.numero = r.t(numero);
    e.complemento = r.t(complemento);
    e.bairro = r.t(bairro);
    e.cidade = r.t(cidade);
    e.uf = r.t(uf);
    e.cep = r.t(cep);
    e.municipio = {r.i(idUf), r.t(sigNfe), r.t(nomCie)};
}

/// The company that issues the note: the same columns in every family's header statement.
void emitente(NotaPedido &n, const Linha &r)
{
    EmitentePedido &e = n.emitente;
    e.sigUf = r.t("SIGUFE");
    e.cnpj = r.t("CGCEMP");
    e.nome = r.t("NOMEMP");
    e.fantasia = r.t("APEEMP");
    e.tipoLogradouro = r.t("TENEMP");
    e.logradouro = r.t("ENDEMP");
    e.numero = r.t("NUMEMP");
    e.complemento = r.t("REFEMP");
    e.bairro = r.t("BAIEMP");
    e.municipio = {r.i("ID_FINUFE"), r.t("SIGEMP"), r.t("CIDEMP")};
    e.cep = r.t("CEPEMP");
    e.idPais = r.i("ID_FINPAI");
    e.nomePais = r.t("PAIEMP");
    e.prefixoFone = r.t("PRTEMP");
    e.fone = r.t("FONEMP");
    e.inscricaoEstadual = r.t("INSEMP");
    e.simplesNacional = r.t("TIPEMP").trimmed() == QLatin1String("Simples Nacional");
}

/// The header table `tabela` as "f" with the company, the client, their countries and the note's
/// cities, as every family's header statement reads them.
QString cabecalhoDe(const char *tabela)
{
    return QStringLiteral(" from ") + QLatin1String(tabela) + QStringLiteral(
        " f"
        " left join GerEmp e on e.CODEMP = f.CODEMP"
        " left join FinCie ce on ce.ID_FINCIE = e.ID_FINCIE"
        " left join FinPai pe on pe.ID_FINPAI = e.ID_FINPAI"
        " left join FinCli c on c.CODCLI = f.CODCLI"
        " left join FinPai pc on pc.ID_FINPAI = c.ID_FINPAI"
        " left join FinCie cf on cf.ID_FINCIE = f.ID_FINCIF"
        " left join FinCie ci on ci.ID_FINCIE = f.ID_FINCIE"
        " left join FinCie ct on ct.ID_FINCIE = f.ID_TRACIE");
}

/// The lots (kind 1) and medicine lots (kind 2) of the invoicing, each kind in the order entered.
void lotes(NotaPedido &n, const ChaveNota &chave)
{
    static const Colunas colunas({QStringLiteral("CODCLP"), QStringLiteral("CODGRU"), QStringLiteral("CODSUB"),
                                  QStringLiteral("CODPRO"), QStringLiteral("NLOTE"), QStringLiteral("QLOTE"),
                                  QStringLiteral("DFAB"), QStringLiteral("DVAL"), QStringLiteral("VPMC"),
                                  QStringLiteral("SEQPE2"), QStringLiteral("TIPO"), QStringLiteral("ID")});
    const QString de = QStringLiteral(" l") + kOnde.arg(QStringLiteral("l"));
    QSqlQuery q = le(QStringLiteral("select ") + QString(colunas.lista()).replace(QLatin1String("TIPO"), QLatin1String("1 as TIPO"))
                         + QStringLiteral(" from FATPED_LOTE") + de + QStringLiteral(" union all select ")
                         + QString(colunas.lista()).replace(QLatin1String("TIPO"), QLatin1String("2 as TIPO"))
                         + QStringLiteral(" from FATPED_MED") + de + QStringLiteral(" order by 11, 12"),
                     parametros(chave));
    while (q.next()) {
        const Linha x(q, colunas);
        (x.i("TIPO") == 1 ? n.lotes : n.medicamentos)
            .append({x.t("CODCLP"), x.t("CODGRU"), x.t("CODSUB"), x.t("CODPRO"), x.t("NLOTE"), x.d("QLOTE"),
                     x.data("DFAB"), x.data("DVAL"), x.d("VPMC"), x.i("SEQPE2")});
    }
}

/// `prefixo` before each column: "f." the header's, "p." the item's.
QStringList comPrefixo(const char *prefixo, std::initializer_list<const char *> colunas)
{
    QStringList l;
    for (const char *c : colunas)
        l << QLatin1String(prefixo) + QLatin1String(c);
    return l;
}

/// The header's columns every family reads under the same names.
const QStringList kCabecalhoComum = comPrefixo("f.", {"NRONFS", "SEQNFE", "LOTNFE", "DESNAT", "CODCF1", "INTFIN", "INSSUB",
                                                      "TOTFRT", "TOTSEG", "TOTPIS", "TOTCOF", "CGCTRA", "NOMTRA", "INSTRA",
                                                      "TENTRA", "ENDTRA", "UFETRA", "ALTVOL", "INFLIQ", "INFBRT"})
    + QStringList{QStringLiteral("e.SIGUFE"), QStringLiteral("e.CGCEMP"), QStringLiteral("e.NOMEMP"),
                  QStringLiteral("e.APEEMP"), QStringLiteral("e.TENEMP"), QStringLiteral("e.ENDEMP"),
                  QStringLiteral("e.NUMEMP"), QStringLiteral("e.REFEMP"), QStringLiteral("e.BAIEMP"),
                  QStringLiteral("e.ID_FINUFE"), QStringLiteral("ce.SIGNFE as SIGEMP"), QStringLiteral("ce.NOMCIE as CIDEMP"),
                  QStringLiteral("e.CEPEMP"), QStringLiteral("e.ID_FINPAI"), QStringLiteral("pe.NOMPAI as PAIEMP"),
                  QStringLiteral("e.PRTEMP"), QStringLiteral("e.FONEMP"), QStringLiteral("e.INSEMP"),
                  QStringLiteral("e.TIPEMP")};

/// The client's columns, less its document, name and registration, which each family reads its own way.
const QStringList kCliente = QStringList{QStringLiteral("f.CODCLI"), QStringLiteral("c.ID_FINPAI as PAICLI"),
                                         QStringLiteral("pc.NOMPAI as NOMPAICLI"), QStringLiteral("c.PT1CLI"),
                                         QStringLiteral("c.FO1CLI"), QStringLiteral("c.NROSUF"),
                                         QStringLiteral("c.INDIC_ESTRANGEIRO"), QStringLiteral("c.INDIC_IE"),
                                         QStringLiteral("c.INSC_MUNICIPAL"), QStringLiteral("c.EMAIL_INTERNO_XML"),
                                         QStringLiteral("cf.SIGNFE as SIGCOB"), QStringLiteral("cf.NOMCIE as CIDCOB"),
                                         QStringLiteral("f.ID_FINUFE as UFENT"), QStringLiteral("ci.SIGNFE as SIGENT"),
                                         QStringLiteral("ci.NOMCIE as CIDENT")}
    + comPrefixo("f.", {"TEFCLI", "ENFCLI", "NRFCLI", "RFFCLI", "BAFCLI", "CIFCLI", "UFFCLI", "CEFCLI", "ID_FINUFF",
                        "TENCLI", "ENDCLI", "NUMCLI", "REFCLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "CGECLI"});

/// The recipient's document and registration as the note holds them (the NF-e data editor
/// corrects them there), the client's where the note has none.
const QString kCnpjDaNota = QStringLiteral("COALESCE(NULLIF(TRIM(f.CGCCLI), ''), c.CGCCLI) as CGCCLI");
const QString kInscricaoDaNota = QStringLiteral("COALESCE(NULLIF(TRIM(f.INSCLI), ''), c.INSCLI) as INSCLI");

/// The NF-e's own columns of the commercial and other-type notes' headers.
const QStringList kCabecalhoNFe = comPrefixo("f.", {"INDIC_CF", "INDIC_PRESENCA", "TOTDESCINC", "TOTOUTDESP", "TOTIBPT",
                                                    "TOTDESONERADO", "TOT_FCPUFDEST", "TOT_ICMSUFDEST",
                                                    "TOT_ICMSUFREMET", "ID_FRETE", "NUMTRA", "PLCTRA", "UFEPLC", "UFEMB",
                                                    "LOCEMB"});

/// The IPI situation every item of a return's or an RMA note carries: the note's own, else by
/// its direction and IPI.
QString situacaoIpi(const NotaPedido &n, const Linha &r)
{
    if (r.i("ID_ESTSIP") >= 1)
        return r.t("SIPNFE").trimmed();
    if (!n.saida)
        return QStringLiteral("49");
    return n.totIpi > Decimal() ? QStringLiteral("50") : QStringLiteral("99");
}

/// Every text of a column, a null number an empty one.
QString textoDe(const QVariant &v) { return v.isNull() ? QString() : Database::cleaned(v).toString(); }

/// The note's freight, insurance or other expenses over its items, when the items' own do not
/// add up to the note's: in proportion to the items' totals, the cents left over on the last
/// item, so that the items always add up to the note.
void rateia(QVector<ItemPedido> &itens, Decimal ItemPedido::*campo, const Decimal &doNota)
{
    if (itens.isEmpty())
        return;
    Decimal soma;
    QVector<Decimal> bases;
    for (const ItemPedido &i : itens) {
        soma += i.*campo;
        bases << i.total;
    }
    if (soma == doNota)
        return;
    const QVector<Decimal> parcelas = reparte(doNota, bases);
    for (qsizetype k = 0; k < itens.size(); ++k)
        itens[k].*campo = parcelas.at(k);
}

/// The note's discount, freight, insurance, other expenses and unconditional discount as the
/// note keeps them, when its items' do not add up to them (typed on the note: the NF-e data
/// editor without its F5 spreading them, the other-type notes' "Fixar Valor"), go over the items,
/// so that the items add up to the note as the NF-e requires. Items that add up keep their own.
void rateiaTotais(NotaPedido &n)
{
    rateia(n.itens, &ItemPedido::desconto, n.desconto);
    rateia(n.itens, &ItemPedido::frete, n.frete);
    rateia(n.itens, &ItemPedido::seguro, n.seguro);
    rateia(n.itens, &ItemPedido::outras, n.outras);
    rateia(n.itens, &ItemPedido::descontoIncondicional, n.descontoIncondicional);
}

/// What the header gives every item of some families: the tax situations and PIS and COFINS
/// rates the note keeps for all of them.
struct DoCabecalho
{
    QString cstIpi, cstPis, cstCofins;
    Decimal perPis, perCofins;
};

/// Reads a column into a field when the family has it (a null name: it has not).
template <typename T, typename Ler>
void seHa(T &campo, const char *coluna, Ler ler)
{
    if (coluna)
        campo = ler(coluna);
}

/// The header's columns of the fields that the families name apart; a null name is a field the
/// family does not have (it keeps its default).
struct NomesCabecalho
{
    const char *emissao, *totProdutos, *especie, *marca, *numeracao;
    const char *const *observacoes; ///< eight names
    const char *basIcms = "BASICM", *totIcms = "TOTICM", *basSub = "BASSUB", *totSub = "TOTSUB";
    const char *totIpi = "TOTIPI", *totNota = "TOTGER";
    const char *outras = nullptr, *desconto = nullptr;
    const char *trbPis = nullptr, *trbCofins = nullptr;
    const char *saida = nullptr; ///< the pattern's direction, "Saida" an exit note
    bool nfe = false;            ///< the NF-e's own columns (kCabecalhoNFe)
};

/// The item's columns of the fields that the families name apart, as NomesCabecalho.
struct NomesItem
{
    const char *numero, *seq, *referencia, *descricao, *observacao, *quantidade, *valorUnitario, *total;
    const char *aliqIcms, *aliqIpi;
    const char *textoImpressao = "DESIMP";
    const char *seguro = "TOTSEG", *outras = nullptr, *desconto = nullptr;
    /// A null name: the note's, the same on every item (DoCabecalho).
    const char *cstIpi = nullptr, *cstPis = nullptr, *cstCofins = nullptr, *aliqPis = nullptr, *aliqCofins = nullptr;
    const char *basPis = nullptr, *basCofins = nullptr;
    bool nfe = false; ///< the NF-e's own columns (kItemNFe)
};

/// The item's columns every family reads under the same names (its product's barcodes are read
/// each family its own way).
const QStringList kItemComum = comPrefixo("p.", {"CODCLP", "CODGRU", "CODSUB", "CODPRO", "CLSIPI", "CODCFO", "CODST1",
                                                 "CODST2", "CODUND", "REDICM", "BASICM", "TOTICM", "TRBIPI", "BASIPI",
                                                 "TOTIPI", "ICMSUB", "MRGSUB", "BASSUB", "TOTSUB", "TOTPIS", "TOTCOF"});

/// The NF-e's own columns of the commercial and other-type notes' items.
const QStringList kItemNFe = comPrefixo("p.", {"TOTSEG", "TOTOUTDESP", "TOTDESCINC", "CSTIPI", "CSTPIS", "BASPIS",
                                               "ALIQPIS", "CSTCOF", "BASCOF", "ALIQCOF", "TOTFRT", "TOTIBPT",
                                               "TOTDESONERADO", "CODDESONERACAO", "BAS_UFDEST", "ALIQ_FCPUFDEST",
                                               "ALIQ_ICMSUFDEST", "ALIQ_ICMSINTER", "ALIQ_ICMSINTERPART",
                                               "TOT_FCPUFDEST", "TOT_ICMSUFDEST", "TOT_ICMSUFREMET"});

/// The item table `tabela` as "p" with its product.
QString itensDe(const char *tabela)
{
    return QStringLiteral(" from ") + QLatin1String(tabela)
        + QStringLiteral(" p left join EstPro r on r.CODCLP = p.CODCLP and r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
                         " and r.CODPRO = p.CODPRO");
}

/// What one family's reading has of its own: its tables and key, the names of its columns, and
/// what it reads beyond the fields every family shares.
struct LeituraFamilia
{
    FamiliaPedido familia;
    bool chaveLiberacao; ///< the key has SeqLib and SeqFat (the invoicing's)
    QVariantMap (*parametros)(const ChaveNota &);
    QString onde;         ///< the key's condition, %1 the table's alias
    Colunas cabecalho;
    QString cabecalhoDe;
    NomesCabecalho nomes;
    void (*destinatario)(NotaPedido &, const Linha &);
    /// The header's own fields; the references and what the items take of the header.
    void (*cabecalhoProprio)(NotaPedido &, const Linha &, const QVariantMap &, DoCabecalho &);
    Colunas itens;
    QString itensDe;
    NomesItem nomesItem;
    void (*itemProprio)(ItemPedido &, const Linha &, const DoCabecalho &);
    /// What follows the items: lots, instalments, the note's expenses over its items.
    void (*depois)(NotaPedido &, const ChaveNota &, const QVariantMap &);
};

void destinatarioCliente(NotaPedido &n, const Linha &r)
{
    DestinatarioPedido &c = n.destinatario;
    c.codigo = r.i("CODCLI");
    c.cnpj = r.t("CGCCLI");
    c.nome = r.t("NOMCLI");
    c.idPais = r.i("PAICLI");
    c.nomePais = r.t("NOMPAICLI");
    c.prefixoFone = r.t("PT1CLI");
    c.fone = r.t("FO1CLI");
    c.inscricaoEstadual = r.t("INSCLI");
    c.suframa = r.t("NROSUF");
    c.estrangeiro = r.t("INDIC_ESTRANGEIRO");
    c.indicadorIE = r.t("INDIC_IE");
    c.inscricaoMunicipal = r.t("INSC_MUNICIPAL");
    c.emailXml = r.t("EMAIL_INTERNO_XML");

    endereco(n.cobranca, r, "TEFCLI", "ENFCLI", "NRFCLI", "RFFCLI", "BAFCLI", "CIFCLI", "UFFCLI", "CEFCLI", "ID_FINUFF",
             "SIGCOB", "CIDCOB");
    endereco(n.entrega, r, "TENCLI", "ENDCLI", "NUMCLI", "REFCLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "UFENT",
             "SIGENT", "CIDENT");
    n.cnpjEntrega = r.t("CGECLI");
}

/// The one reading of every family: the header, its company and recipient, the items, and what
/// the family reads of its own.
std::optional<NotaPedido> leNota(const LeituraFamilia &f, const ChaveNota &chave, const ColunasDoCabecalho *extras = nullptr)
{
    // One reading transaction: the note as one consistent picture.
    TransactionScope transacao;
    const QVariantMap p = f.parametros(chave);
    QString selecao = QStringLiteral("select ") + f.cabecalho.lista();
    QString de = f.cabecalhoDe;
    if (extras && !extras->expressoes.isEmpty()) {
        // The caller's columns after the header's, read by their place; the note's carrier as "t".
        selecao += QStringLiteral(", ") + extras->expressoes.join(QStringLiteral(", "));
        de += QStringLiteral(" left join FinTra t on t.CODTRA = f.CODTRA");
    }
    QSqlQuery q = le(selecao + de + f.onde.arg(QStringLiteral("f")), p);
    if (!q.next()) {
        transacao.commit();
        return std::nullopt;
    }
    if (extras) {
        extras->valores.clear();
        for (int k = 0; k < extras->expressoes.size(); ++k)
            extras->valores.append(q.value(f.cabecalho.tamanho() + k));
    }
    const Linha r(q, f.cabecalho);
    const NomesCabecalho &nc = f.nomes;
    const auto t = [&r](const char *c) { return r.t(c); };
    const auto d = [&r](const char *c) { return r.d(c); };
    NotaPedido n;
    n.familia = f.familia;
    n.codEmp = chave.codEmp;
    n.dteRes = chave.dteRes;
    n.numRes = chave.numRes;
    if (f.chaveLiberacao) {
        n.seqLib = chave.seqLib;
        n.seqFat = chave.seqFat;
    }
    n.numero = r.i("NRONFS");
    n.emissao = r.data(nc.emissao);
    n.chave = r.t("SEQNFE");
    n.lote = r.l("LOTNFE");
    n.naturezaOperacao = r.t("DESNAT");
    n.cfop = r.t("CODCF1");
    n.integraFinanceiro = r.t("INTFIN");
    n.inscricaoSubstituto = r.t("INSSUB");
    seHa(n.trbPis, nc.trbPis, t);
    seHa(n.trbCofins, nc.trbCofins, t);
    if (nc.saida)
        n.saida = r.t(nc.saida).trimmed() == QLatin1String("Saida");

    emitente(n, r);
    f.destinatario(n, r);

    n.basIcms = r.d(nc.basIcms);
    n.totIcms = r.d(nc.totIcms);
    n.basSub = r.d(nc.basSub);
    n.totSub = r.d(nc.totSub);
    n.totProdutos = r.d(nc.totProdutos);
    n.frete = r.d("TOTFRT");
    n.seguro = r.d("TOTSEG");
    seHa(n.desconto, nc.desconto, d);
    n.totIpi = r.d(nc.totIpi);
    n.totPis = r.d("TOTPIS");
    n.totCofins = r.d("TOTCOF");
    seHa(n.outras, nc.outras, d);
    n.totNota = r.d(nc.totNota);

    n.cnpjTransportadora = r.t("CGCTRA");
    n.nomeTransportadora = r.t("NOMTRA");
    n.inscricaoTransportadora = r.t("INSTRA");
    n.tipoLogradouroTransportadora = r.t("TENTRA");
    n.logradouroTransportadora = r.t("ENDTRA");
    n.municipioTransportadora = r.t("CIDTRA");
    n.ufTransportadora = r.t("UFETRA");
    n.volumes = r.l("ALTVOL");
    n.especie = r.t(nc.especie);
    n.marca = r.t(nc.marca);
    n.pesoLiquido = r.d("INFLIQ");
    n.pesoBruto = r.d("INFBRT");
    n.numeracao = r.t(nc.numeracao);
    for (int k = 0; k < 8; ++k)
        n.observacoes[k] = r.t(nc.observacoes[k]);

    if (nc.nfe) {
        n.consumidorFinal = r.i("INDIC_CF");
        n.presenca = r.i("INDIC_PRESENCA");
        n.descontoIncondicional = r.d("TOTDESCINC");
        n.tributosAproximados = r.d("TOTIBPT");
        n.icmsDesonerado = r.d("TOTDESONERADO");
        n.totFcpUfDest = r.d("TOT_FCPUFDEST");
        n.totIcmsUfDest = r.d("TOT_ICMSUFDEST");
        n.totIcmsUfRemet = r.d("TOT_ICMSUFREMET");
        if (!r.nulo("ID_FRETE"))
            n.modalidadeFrete = r.i("ID_FRETE");
        n.numeroTransportadora = r.t("NUMTRA");
        n.placa = r.t("PLCTRA");
        n.ufPlaca = r.t("UFEPLC");
        n.ufEmbarque = r.t("UFEMB");
        n.localEmbarque = r.t("LOCEMB");
    }

    DoCabecalho doCabecalho;
    f.cabecalhoProprio(n, r, p, doCabecalho);

    const NomesItem &ni = f.nomesItem;
    QSqlQuery qi = le(QStringLiteral("select ") + f.itens.lista() + f.itensDe + f.onde.arg(QStringLiteral("p"))
                          + QStringLiteral(" order by p.") + QLatin1String(ni.numero) + QStringLiteral(", p.")
                          + QLatin1String(ni.seq),
                      p);
    while (qi.next()) {
        const Linha x(qi, f.itens);
        const auto xt = [&x](const char *c) { return x.t(c); };
        const auto xd = [&x](const char *c) { return x.d(c); };
        ItemPedido i;
        i.numero = x.i(ni.numero);
        i.seqPe2 = x.i(ni.seq);
        i.codClp = x.t("CODCLP");
        i.codGru = x.t("CODGRU");
        i.codSub = x.t("CODSUB");
        i.codPro = x.t("CODPRO");
        i.referencia = x.t(ni.referencia);
        i.eanEmbalagem = x.t("CBAEMB");
        i.eanProduto = x.t("CBAPRO");
        seHa(i.textoImpressao, ni.textoImpressao, xt);
        i.descricao = x.t(ni.descricao);
        i.observacao = x.t(ni.observacao);
        i.ncm = x.t("CLSIPI");
        i.cfop = x.t("CODCFO");
        i.origem = x.t("CODST1");
        i.situacao = x.t("CODST2");
        i.unidade = x.t("CODUND");
        i.quantidade = x.d(ni.quantidade);
        i.valorUnitario = x.d(ni.valorUnitario);
        i.total = x.d(ni.total);
        i.aliqIcms = x.d(ni.aliqIcms);
        i.redIcms = x.d("REDICM");
        i.basIcms = x.d("BASICM");
        i.totIcms = x.d("TOTICM");
        i.aliqIpi = x.d(ni.aliqIpi);
        i.cstIpi = ni.cstIpi ? x.t(ni.cstIpi) : doCabecalho.cstIpi;
        i.trbIpi = x.t("TRBIPI");
        i.basIpi = x.d("BASIPI");
        i.totIpi = x.d("TOTIPI");
        i.aliqSub = x.d("ICMSUB");
        i.margemSub = x.d("MRGSUB");
        i.basSub = x.d("BASSUB");
        i.totSub = x.d("TOTSUB");
        seHa(i.desconto, ni.desconto, xd);
        i.frete = x.d("TOTFRT");
        seHa(i.seguro, ni.seguro, xd);
        seHa(i.outras, ni.outras, xd);
        i.cstPis = ni.cstPis ? x.t(ni.cstPis) : doCabecalho.cstPis;
        i.cstCofins = ni.cstCofins ? x.t(ni.cstCofins) : doCabecalho.cstCofins;
        seHa(i.basPis, ni.basPis, xd);
        seHa(i.basCofins, ni.basCofins, xd);
        i.aliqPis = ni.aliqPis ? x.d(ni.aliqPis) : doCabecalho.perPis;
        i.aliqCofins = ni.aliqCofins ? x.d(ni.aliqCofins) : doCabecalho.perCofins;
        i.totPis = x.d("TOTPIS");
        i.totCofins = x.d("TOTCOF");
        if (ni.nfe) {
            i.descontoIncondicional = x.d("TOTDESCINC");
            i.tributosAproximados = x.d("TOTIBPT");
            i.icmsDesonerado = x.d("TOTDESONERADO");
            i.motivoDesoneracao = x.i("CODDESONERACAO");
            i.basUfDest = x.d("BAS_UFDEST");
            i.aliqFcpUfDest = x.d("ALIQ_FCPUFDEST");
            i.aliqIcmsUfDest = x.d("ALIQ_ICMSUFDEST");
            i.aliqIcmsInter = x.d("ALIQ_ICMSINTER");
            i.aliqIcmsInterPart = x.d("ALIQ_ICMSINTERPART");
            i.totFcpUfDest = x.d("TOT_FCPUFDEST");
            i.totIcmsUfDest = x.d("TOT_ICMSUFDEST");
            i.totIcmsUfRemet = x.d("TOT_ICMSUFREMET");
        }
        if (f.itemProprio)
            f.itemProprio(i, x, doCabecalho);
        n.itens.append(i);
    }
    f.depois(n, chave, p);
    rateiaTotais(n);
    transacao.commit();
    return n;
}

// The commercial note (FatPed).

const char *const kObsComercial[8] = {"OB1FAT", "OB2FAT", "OB3FAT", "OB4FAT", "OB5FAT", "OB6FAT", "OB7FAT", "OB8FAT"};

void cabecalhoComercial(NotaPedido &n, const Linha &r, const QVariantMap &, DoCabecalho &h)
{
    n.observacao = r.t("OBSFAT");
    n.basIpi = r.d("BASIPI");
    n.aliqCredSn = r.d("ALIQ_CRED_SN");
    // A NULL PIS or COFINS base or rate of an item is the paper road's (LIQPE2, FatPar's rates).
    h.perPis = r.d("PERPIS");
    h.perCofins = r.d("PERCOF");
}

void itemComercial(ItemPedido &i, const Linha &x, const DoCabecalho &h)
{
    i.temProduto = !x.nulo("PRODUTO");
    if (x.nulo("BASPIS"))
        i.basPis = x.d("LIQPE2");
    if (x.nulo("ALIQPIS"))
        i.aliqPis = h.perPis;
    if (x.nulo("BASCOF"))
        i.basCofins = x.d("LIQPE2");
    if (x.nulo("ALIQCOF"))
        i.aliqCofins = h.perCofins;
    i.cest = x.t("CEST");
    i.codigoAnp = x.t("CODANP");
    i.descricaoAnp = x.t("DESCANP");
    i.codif = x.t("CODIF");
    i.fci = x.t("FCI");
    i.aliqCredSn = x.d("ALIQ_CRED_SN");
    i.valorCredSn = x.d("VLR_CRED_SN");
    i.pedidoCompra = x.t("NUMPEDCOMPRA");
    i.itemPedidoCompra = x.t("NUMITEMCOMPRA");
}

void depoisComercial(NotaPedido &n, const ChaveNota &chave, const QVariantMap &p)
{
    lotes(n, chave);

    static const Colunas parcelas({QStringLiteral("NROPE3"), QStringLiteral("PRAPE3"), QStringLiteral("DTVPE3"),
                                   QStringLiteral("VLPPE3")});
    QSqlQuery qp = le(QStringLiteral("select ") + parcelas.lista() + QStringLiteral(" from FatPe3 f")
                          + kOnde.arg(QStringLiteral("f")) + QStringLiteral(" order by f.NROPE3"),
                      p);
    while (qp.next()) {
        const Linha x(qp, parcelas);
        n.parcelas.append({x.i("NROPE3"), x.i("PRAPE3"), x.data("DTVPE3"), x.d("VLPPE3")});
    }
}

const LeituraFamilia &leituraComercial()
{
    // The note's recipient name as the NF-e data editor corrects it, the client's where it has none.
    static const LeituraFamilia f{
        FamiliaPedido::Comercial, true, &parametros, kOnde,
        Colunas(kCabecalhoComum + kCliente + kCabecalhoNFe
                + comPrefixo("f.", {"DTEFAT", "TRBPIS", "TRBCOF", "BASICM", "TOTICM", "BASSUB", "TOTSUB", "TOTFAT",
                                    "TOTDSR", "TOTIPI", "TOTGER", "BASIPI", "ALIQ_CRED_SN", "ESPFAT", "MARFAT",
                                    "NROFAT", "OBSFAT", "OB1FAT", "OB2FAT", "OB3FAT", "OB4FAT", "OB5FAT", "OB6FAT",
                                    "OB7FAT", "OB8FAT"})
                + QStringList{kCnpjDaNota, QStringLiteral("COALESCE(NULLIF(TRIM(f.NOMNFE), ''), c.NOMCLI) as NOMCLI"),
                              kInscricaoDaNota, QStringLiteral("ct.NOMCIE as CIDTRA"), QStringLiteral("(select first 1 PERPIS from FatPar) as PERPIS"),
                              QStringLiteral("(select first 1 PERCOF from FatPar) as PERCOF")}),
        cabecalhoDe("FatPed"),
        {.emissao = "DTEFAT", .totProdutos = "TOTFAT", .especie = "ESPFAT", .marca = "MARFAT", .numeracao = "NROFAT",
         .observacoes = kObsComercial, .outras = "TOTOUTDESP", .desconto = "TOTDSR", .trbPis = "TRBPIS",
         .trbCofins = "TRBCOF", .nfe = true},
        &destinatarioCliente, &cabecalhoComercial,
        // Every item, with its product's NF-e codes when the product exists.
        Colunas(kItemComum + kItemNFe
                + comPrefixo("p.", {"NROPE2", "SEQPE2", "REFPE2", "DESPE2", "OBSPE2", "QTPPE2", "VLQPE2", "TOTPE2",
                                    "ICMPE2", "IPIPE2", "TOTDSR", "LIQPE2", "CEST", "ALIQ_CRED_SN", "VLR_CRED_SN",
                                    "NUMPEDCOMPRA", "NUMITEMCOMPRA"})
                + QStringList{QStringLiteral("r.CODPRO as PRODUTO")}
                + comPrefixo("r.", {"CBAPRO", "CBAEMB", "CODANP", "DESCANP", "CODIF", "FCI"})),
        itensDe("FatPe2"),
        // The NF-e's own columns, which the NF-e data editor corrects (the database fills them
        // with the same shares as the paper road's VFRPE2, VSEPE2 and VDAPE2).
        {.numero = "NROPE2", .seq = "SEQPE2", .referencia = "REFPE2", .descricao = "DESPE2", .observacao = "OBSPE2",
         .quantidade = "QTPPE2", .valorUnitario = "VLQPE2", .total = "TOTPE2", .aliqIcms = "ICMPE2",
         .aliqIpi = "IPIPE2", .textoImpressao = nullptr, .outras = "TOTOUTDESP", .desconto = "TOTDSR",
         .cstIpi = "CSTIPI", .cstPis = "CSTPIS", .cstCofins = "CSTCOF", .aliqPis = "ALIQPIS", .aliqCofins = "ALIQCOF",
         .basPis = "BASPIS", .basCofins = "BASCOF", .nfe = true},
        &itemComercial, &depoisComercial};
    return f;
}

// The other-type note (FatGer).

QVariantMap parametrosOutras(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp}, {QStringLiteral("DteGer"), c.dteRes}, {QStringLiteral("NumGer"), c.numRes}};
}

const QString kOndeOutras = QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTEGER = :DteGer and %1.NUMGER = :NumGer");

const char *const kObsOutras[8] = {"OB1GER", "OB2GER", "OB3GER", "OB4GER", "OB5GER", "OB6GER", "OB7GER", "OB8GER"};

} // namespace

QString finalidadeDoPadrao(const QString &modPfa)
{
    const QString m = modPfa.trimmed();
    if (m == QLatin1String("Complemento"))
        return QStringLiteral("2");
    if (m == QLatin1String("Ajuste"))
        return QStringLiteral("3");
    if (m == QLatin1String("Devolucoes"))
        return QStringLiteral("4");
    return QStringLiteral("1");
}

namespace {

void cabecalhoOutras(NotaPedido &n, const Linha &r, const QVariantMap &p, DoCabecalho &)
{
    n.finalidade = finalidadeDoPadrao(r.t("MODPFA"));
    n.totImportacao = r.d("TOTIMPII");

    // The documents the note refers to, by the note's whole key.
    QSqlQuery qr = le(QStringLiteral("select NFE_REF, CODUF, CNPJ, MODELO, SERIE, NRONFS, MODELO_ECF, NUM_ECF, NUM_COO, "
                                     "TIPO_IMPRESSAO_ECF from FATGER_REF where CODEMP = :CodEmp and DTEGER = :DteGer "
                                     "and ID_FATGER = :NumGer order by ID_REF"),
                      p);
    // The year and month come from the key (a row of this table has no column of its own).
    while (qr.next())
        n.referencias.append({textoDe(qr.value(0)).trimmed(), textoDe(qr.value(1)), textoDe(qr.value(3)),
                              textoDe(qr.value(4)), textoDe(qr.value(2)), textoDe(qr.value(5)), QString(),
                              textoDe(qr.value(6)), textoDe(qr.value(7)), textoDe(qr.value(8)), textoDe(qr.value(9))});
}

void itemOutras(ItemPedido &i, const Linha &x, const DoCabecalho &)
{
    i.trbPisItem = x.t("TRBPIS");
    i.trbCofinsItem = x.t("TRBCOF");
    i.baseImportacao = x.d("VLRBCII");
    i.impostoImportacao = x.d("VLRIMPII");
    i.despesasAduaneiras = x.d("VLRDESPATU");
    i.iof = x.d("VLRIOF");
}

/// The import declarations of every item of the note and their additions, in one reading: each
/// item by its key within the note (SEQGE2), its declarations in their order, each with its
/// additions in theirs.
void declaracoesOutras(NotaPedido &n, const QVariantMap &p)
{
    QSqlQuery qd = le(QStringLiteral("select i.SEQGE2, d.ID_DI, d.NUMDI, d.DATADI, d.LOCALDESEMB, d.UFDESEMB, d.DATADESEMB, "
                                     "d.CODEXPORT, a.ID_DIDET, a.NSEQADIC, a.NADICAO, a.CODFAB, a.VDESCDI "
                                     "from FatGe2 i join DI d on d.ID_CMPNF2 = i.ID_FATGE2 "
                                     "left join DIDET a on a.ID_DI = d.ID_DI")
                          + kOndeOutras.arg(QStringLiteral("i"))
                          + QStringLiteral(" order by i.SEQGE2, d.ID_DI, a.NSEQADIC, a.ID_DIDET"),
                      p);
    QHash<int, ItemPedido *> porSeq;
    for (ItemPedido &i : n.itens)
        porSeq.insert(i.seqPe2, &i);
    ItemPedido *item = nullptr;
    int seqAtual = 0;
    QVariant diAtual;
    while (qd.next()) {
        const int seq = qd.value(0).toInt();
        if (!item || seq != seqAtual) {
            item = porSeq.value(seq);
            seqAtual = seq;
            diAtual = QVariant();
        }
        if (!item)
            continue;
        if (qd.value(1) != diAtual) {
            diAtual = qd.value(1);
            item->declaracoes.append({textoDe(qd.value(2)), qd.value(3).toDate(), textoDe(qd.value(4)),
                                      textoDe(qd.value(5)), qd.value(6).toDate(), textoDe(qd.value(7)), {}});
        }
        if (!qd.value(8).isNull())
            item->declaracoes.last().adicoes.append({textoDe(qd.value(9)), textoDe(qd.value(10)), textoDe(qd.value(11)),
                                                     Decimal::fromDouble(qd.value(12).toDouble(), 2)});
    }
}

void depoisOutras(NotaPedido &n, const ChaveNota &, const QVariantMap &p)
{
    declaracoesOutras(n, p);
    QSqlQuery qp = le(QStringLiteral("select NROGE3, PRAGE3, DTVGE3, VLPGE3 from FatGe3 f") + kOndeOutras.arg(QStringLiteral("f"))
                          + QStringLiteral(" order by f.NROGE3"),
                      p);
    while (qp.next())
        n.parcelas.append({qp.value(0).toInt(), qp.value(1).toInt(), qp.value(2).toDate(),
                           Decimal::fromDouble(qp.value(3).toDouble(), 2)});
}

const LeituraFamilia &leituraOutras()
{
    static const LeituraFamilia f{
        FamiliaPedido::Outras, false, &parametrosOutras, kOndeOutras,
        Colunas(kCabecalhoComum + kCliente + kCabecalhoNFe
                + comPrefixo("f.", {"DTEFAT", "TIPPFA", "BASIC1", "TOTIC1", "BASSU1", "TOTSU1", "TOTIT1", "TOTIMPII",
                                    "TOTIP1", "TOTGE1", "ESPGER", "MARGER", "NROGER", "OB1GER", "OB2GER", "OB3GER",
                                    "OB4GER", "OB5GER", "OB6GER", "OB7GER", "OB8GER"})
                + QStringList{kCnpjDaNota, QStringLiteral("c.NOMCLI"), kInscricaoDaNota, QStringLiteral("ct.NOMCIE as CIDTRA"),
                              QStringLiteral("(select first 1 x.MODPFA from EstPfa x where x.CODPFA = f.CODPFA and "
                                             "x.TIPPFA = f.TIPPFA) as MODPFA")}),
        cabecalhoDe("FatGer"),
        {.emissao = "DTEFAT", .totProdutos = "TOTIT1", .especie = "ESPGER", .marca = "MARGER", .numeracao = "NROGER",
         .observacoes = kObsOutras, .basIcms = "BASIC1", .totIcms = "TOTIC1", .basSub = "BASSU1", .totSub = "TOTSU1",
         .totIpi = "TOTIP1", .totNota = "TOTGE1", .outras = "TOTOUTDESP", .saida = "TIPPFA", .nfe = true},
        &destinatarioCliente, &cabecalhoOutras,
        Colunas(kItemComum + kItemNFe
                + comPrefixo("p.", {"NROGE2", "SEQGE2", "ID_FATGE2", "REFGE2", "DESGE2", "OBSGE2", "QTPGE2", "VLUGE2",
                                    "TOTITE", "ICMGE2", "IPIGE2", "TRBPIS", "TRBCOF", "VLRBCII", "VLRIMPII",
                                    "VLRDESPATU", "VLRIOF"})
                + comPrefixo("r.", {"CBAPRO", "CBAEMB", "DESIMP"})),
        itensDe("FatGe2"),
        {.numero = "NROGE2", .seq = "SEQGE2", .referencia = "REFGE2", .descricao = "DESGE2", .observacao = "OBSGE2",
         .quantidade = "QTPGE2", .valorUnitario = "VLUGE2", .total = "TOTITE", .aliqIcms = "ICMGE2",
         .aliqIpi = "IPIGE2", .outras = "TOTOUTDESP", .cstIpi = "CSTIPI", .cstPis = "CSTPIS", .cstCofins = "CSTCOF",
         .aliqPis = "ALIQPIS", .aliqCofins = "ALIQCOF", .basPis = "BASPIS", .basCofins = "BASCOF", .nfe = true},
        &itemOutras, &depoisOutras};
    return f;
}

// The return's entry note (FatDev).

QVariantMap parametrosDevolucao(const ChaveNota &c)
{
    QVariantMap p = parametros(c);
    p.insert(QStringLiteral("SeqDev"), c.seqDev);
    return p;
}

const char *const kObsDevolucao[8] = {"OB1DEV", "OB2DEV", "OB3DEV", "OB4DEV", "OB5DEV", "OB6DEV", "OB7DEV", "OB8DEV"};

void cabecalhoDevolucao(NotaPedido &n, const Linha &r, const QVariantMap &p, DoCabecalho &h)
{
    n.tipoFrete = r.t("TIPFRT").trimmed();
    h.cstIpi = situacaoIpi(n, r);
    // The return's total (TOTGER) keeps the goods at their full price; its items carry their
    // share of the invoice's discount (TOTDSR), which the note gives as its discount: the note's
    // total is what the goods were charged for, less that discount.
    n.totNota = n.totNota - n.desconto;
    // A return of goods: purpose 4, referring to the sale it returns. The invoice's NF-e by the
    // key it holds; a paper invoice (or one this database does not keep, known only by the
    // number the return recorded) as a model-1 note of the company: its state, the month of
    // issue, its CNPJ, the single series (0) and the number.
    n.finalidade = QStringLiteral("4");
    QSqlQuery qf = le(QStringLiteral("select f.SEQNFE, f.NRONFS, f.DTEFAT from FatPed f") + kOnde.arg(QStringLiteral("f")),
                      {{QStringLiteral("CodEmp"), p.value(QStringLiteral("CodEmp"))},
                       {QStringLiteral("DteRes"), p.value(QStringLiteral("DteRes"))},
                       {QStringLiteral("NumRes"), p.value(QStringLiteral("NumRes"))},
                       {QStringLiteral("SeqLib"), p.value(QStringLiteral("SeqLib"))},
                       {QStringLiteral("SeqFat"), p.value(QStringLiteral("SeqFat"))}});
    const bool temFatura = qf.next();
    const QString chave = temFatura ? textoDe(qf.value(0)).trimmed() : QString();
    ReferenciaPedido ref;
    if (chave.size() == 44 && SoNumeros(chave) == chave) {
        ref.chave = chave;
    } else {
        const int numero = temFatura && qf.value(1).toInt() > 0 ? qf.value(1).toInt() : r.i("NUMNFS");
        if (numero <= 0)
            return; // nothing to refer to: the authority's rule (321) tells it
        const QDate emissao = temFatura && qf.value(2).toDate().isValid() ? qf.value(2).toDate()
                                                                          : p.value(QStringLiteral("DteRes")).toDate();
        ref.uf = QString::number(n.emitente.municipio.idUf);
        ref.anoMes = emissao.toString(QStringLiteral("yyMM"));
        ref.cnpj = n.emitente.cnpj;
        ref.modelo = QStringLiteral("01");
        ref.serie = QStringLiteral("0");
        ref.numero = QString::number(numero);
    }
    n.referencias.append(ref);
}

void itemDevolucao(ItemPedido &i, const Linha &x, const DoCabecalho &)
{
    // PIS and COFINS are taken on the item's total less its discount.
    i.basPis = i.total - i.desconto;
    i.basCofins = i.basPis;
    // An item registered without a CFOP of its own returns its sale's (cfopsNaDirecao makes it
    // the return's).
    if (SoNumeros(i.cfop).isEmpty())
        i.cfop = x.t("CFOVENDA");
}

/// Every item's CFOP follows the note's direction. An item without one, or with one of the
/// other direction, takes the note's, which its pattern and the recipient's state chose; in a
/// return's entry the sale's CFOP becomes its return's where the return has its own (a sale
/// under tax substitution, 5.401 / 5.403 / 5.405, returns as 1.410 / 1.411; a sale of 5.101 /
/// 5.102 as 1.201 / 1.202), in the note's destination (its first digit).
void cfopsNaDirecao(NotaPedido &n)
{
    const QString daNota = SoNumeros(n.cfop);
    if (daNota.size() != 4)
        return;
    const QString entrada = QStringLiteral("123"), saida = QStringLiteral("567");
    const QString &propria = n.saida ? saida : entrada;
    static const QHash<QString, QString> devolucao{{QStringLiteral("101"), QStringLiteral("201")},
                                                   {QStringLiteral("102"), QStringLiteral("202")},
                                                   {QStringLiteral("401"), QStringLiteral("410")},
                                                   {QStringLiteral("403"), QStringLiteral("411")},
                                                   {QStringLiteral("405"), QStringLiteral("411")}};
    for (ItemPedido &i : n.itens) {
        const QString d = SoNumeros(i.cfop);
        if (d.size() == 4 && propria.contains(d.at(0)))
            continue;
        const QString retorno = !n.saida && d.size() == 4 ? devolucao.value(d.mid(1)) : QString();
        if (retorno.isEmpty())
            i.cfop = n.cfop;
        else
            i.cfop = n.cfop.contains(u'.') ? daNota.left(1) + u'.' + retorno : daNota.left(1) + retorno;
    }
}

void depoisDevolucao(NotaPedido &n, const ChaveNota &, const QVariantMap &)
{
    cfopsNaDirecao(n);
}

const LeituraFamilia &leituraDevolucao()
{
    // Every item; its product's codes and printed text by group, subgroup and code.
    const auto doProduto = [](const char *coluna) {
        return QStringLiteral("(select first 1 r.%1 from EstPro r where r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
                              " and r.CODPRO = p.CODPRO) as %1")
            .arg(QLatin1String(coluna));
    };
    static const LeituraFamilia f{
        FamiliaPedido::Devolucao, true, &parametrosDevolucao, kOnde + QStringLiteral(" and %1.SEQDEV = :SeqDev"),
        Colunas(kCabecalhoComum + kCliente
                + comPrefixo("f.", {"DTEDEV", "TIPPFA", "TRBPIS", "TRBCOF", "ID_ESTSIP", "NUMNFS", "BASICM", "TOTICM", "BASSUB",
                                    "TOTSUB", "TOTDEV", "TOTDSR", "TOTIPI", "TOTDES", "TOTGER", "TIPFRT", "ESPDEV",
                                    "MARDEV", "NRODEV", "OB1DEV", "OB2DEV", "OB3DEV", "OB4DEV", "OB5DEV", "OB6DEV",
                                    "OB7DEV", "OB8DEV"})
                + QStringList{QStringLiteral("c.CGCCLI"), QStringLiteral("c.NOMCLI"), QStringLiteral("c.INSCLI"),
                              QStringLiteral("(select first 1 x.SIGNFE from EstSip x where x.ID_ESTSIP = f.ID_ESTSIP) "
                                             "as SIPNFE"),
                              QStringLiteral("COALESCE(ct.NOMCIE, f.CIDTRA) as CIDTRA")}),
        cabecalhoDe("FatDev"),
        {.emissao = "DTEDEV", .totProdutos = "TOTDEV", .especie = "ESPDEV", .marca = "MARDEV", .numeracao = "NRODEV",
         .observacoes = kObsDevolucao, .outras = "TOTDES", .desconto = "TOTDSR", .trbPis = "TRBPIS",
         .trbCofins = "TRBCOF", .saida = "TIPPFA"},
        &destinatarioCliente, &cabecalhoDevolucao,
        Colunas(kItemComum
                + comPrefixo("p.", {"NRODV2", "SEQDV2", "REFDV2", "DESDV2", "OBSDV2", "ULTQTD", "TOTDV2", "ICMDV2",
                                    "IPIDV2", "TOTDSR", "CSTPIS", "CSTCOF", "ALIQPIS", "ALIQCOF"})
                + QStringList{// The unit value as the request takes it; a return registered without it, its net unit value.
                              QStringLiteral("COALESCE(NULLIF(p.VLUDV2, 0), p.VLQDV2) as VLUDV2"),
                              QStringLiteral("COALESCE(p.TOTFRT, 0.0) as TOTFRT"),
                              QStringLiteral("(select first 1 s.CODCFO from FatPe2 s where s.CODEMP = p.CODEMP and "
                                             "s.DTERES = p.DTERES and s.NUMRES = p.NUMRES and s.SEQLIB = p.SEQLIB and "
                                             "s.SEQFAT = p.SEQFAT and s.SEQPE2 = p.SEQPE2) as CFOVENDA"),
                              doProduto("CBAPRO"),
                              doProduto("CBAEMB"), doProduto("DESIMP")}),
        // The items returned: one not returned (nothing of it came back) has no number and is
        // no part of the entry note.
        QStringLiteral(" from (select * from FatDv2 where ULTQTD > 0) p"),
        {.numero = "NRODV2", .seq = "SEQDV2", .referencia = "REFDV2", .descricao = "DESDV2", .observacao = "OBSDV2",
         .quantidade = "ULTQTD", .valorUnitario = "VLUDV2", .total = "TOTDV2", .aliqIcms = "ICMDV2",
         .aliqIpi = "IPIDV2", .seguro = nullptr, .desconto = "TOTDSR", .cstPis = "CSTPIS", .cstCofins = "CSTCOF",
         .aliqPis = "ALIQPIS", .aliqCofins = "ALIQCOF"},
        &itemDevolucao, &depoisDevolucao};
    return f;
}

// The RMA note (CmpNfs): its recipient is the supplier.

QVariantMap parametrosRma(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp}, {QStringLiteral("DteNfs"), c.dteRes}, {QStringLiteral("SeqNfs"), c.numRes}};
}

const char *const kObsRma[8] = {"OB1NFS", "OB2NFS", "OB3NFS", "OB4NFS", "OB5NFS", "OB6NFS", "OB7NFS", "OB8NFS"};

void destinatarioFornecedor(NotaPedido &n, const Linha &r)
{
    DestinatarioPedido &d = n.destinatario;
    d.codigo = r.i("CODFOR");
    d.cnpj = r.t("CGCFOR");
    d.nome = r.t("NOMFOR");
    d.idPais = r.i("PAIFOR");
    d.nomePais = r.t("NOMPAIFOR");
    d.prefixoFone = r.t("PTRFOR");
    d.fone = r.t("FONFOR");
    d.inscricaoEstadual = r.t("INSFOR");
    endereco(n.cobranca, r, "TEFFOR", "ENFFOR", "NRFFOR", "RFFFOR", "BAFFOR", "CIFFOR", "UFFFOR", "CEFFOR", "ID_FINUFF",
             "SIGCOB", "CIDCOB");
    endereco(n.entrega, r, "TENFOR", "ENDFOR", "NUMFOR", "REFFOR", "BAIFOR", "CIDFOR", "UFEFOR", "CEPFOR", "UFENT",
             "SIGENT", "CIDENT");
    n.cnpjEntrega = r.t("CGEFOR");
}

void cabecalhoRma(NotaPedido &n, const Linha &r, const QVariantMap &, DoCabecalho &h)
{
    const QString frete = r.t("TIPFRT").trimmed();
    if (frete.size() == 1 && frete.at(0).isDigit())
        n.modalidadeFrete = frete.toInt();
    // The note's tax situations, the same on every item: IPI by the note's id (or by its
    // direction and IPI), PIS and COFINS as the note keeps their codes.
    h.cstIpi = situacaoIpi(n, r);
    h.cstPis = SoNumeros(r.t("NFEPIS").trimmed());
    h.cstCofins = SoNumeros(r.t("NFECOF").trimmed());
    h.perPis = r.d("PERPIS");
    h.perCofins = r.d("PERCOF");
}

void itemRma(ItemPedido &i, const Linha &, const DoCabecalho &)
{
    // The PIS and COFINS base of the value the database computed (CMPNF2: the item's products
    // times the profile's rate): base and value of one computation, as the NF-e checks them.
    i.basPis = i.total;
    i.basCofins = i.basPis;
}

const LeituraFamilia &leituraRma()
{
    // The barcodes by the product's group, subgroup and code; the printed text by the whole code.
    const auto doProduto = [](const char *coluna) {
        return QStringLiteral("(select first 1 b.%1 from EstPro b where b.CODGRU = p.CODGRU and b.CODSUB = p.CODSUB"
                              " and b.CODPRO = p.CODPRO order by b.CODCLP) as %1")
            .arg(QLatin1String(coluna));
    };
    static const LeituraFamilia f{
        FamiliaPedido::Rma, false, &parametrosRma,
        QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTENFS = :DteNfs and %1.SEQNFS = :SeqNfs"),
        Colunas(kCabecalhoComum
                + comPrefixo("f.", {"DTENFS", "TIPPFA", "ID_ESTSIP", "NFEPIS", "NFECOF", "TRBPIS", "TRBCOF", "PERPIS",
                                    "PERCOF", "CODFOR", "TEFFOR", "ENFFOR", "NRFFOR", "RFFFOR", "BAFFOR", "CIFFOR",
                                    "UFFFOR", "CEFFOR", "ID_FINUFF", "TENFOR", "ENDFOR", "NUMFOR", "REFFOR", "BAIFOR",
                                    "CIDFOR", "UFEFOR", "CEPFOR", "CGEFOR", "BASICM", "TOTICM", "BASSUB", "TOTSUB",
                                    "TOTITE", "TOTDES", "TOTIPI", "TOTGER", "TIPFRT", "ESPNFS", "MARNFS", "NUMNFS",
                                    "OB1NFS", "OB2NFS", "OB3NFS", "OB4NFS", "OB5NFS", "OB6NFS", "OB7NFS", "OB8NFS"})
                + QStringList{QStringLiteral("sip.SIGNFE as SIPNFE"), QStringLiteral("c.NOMFOR"),
                              QStringLiteral("c.CGCFOR"), QStringLiteral("c.INSFOR"),
                              QStringLiteral("c.PRTFOR as PTRFOR"), QStringLiteral("c.FONFOR"),
                              QStringLiteral("c.EMAFOR"), QStringLiteral("c.ID_FINPAI as PAIFOR"),
                              QStringLiteral("pc.NOMPAI as NOMPAIFOR"), QStringLiteral("cf.SIGNFE as SIGCOB"),
                              QStringLiteral("cf.NOMCIE as CIDCOB"), QStringLiteral("f.ID_FINUFE as UFENT"),
                              QStringLiteral("ci.SIGNFE as SIGENT"), QStringLiteral("ci.NOMCIE as CIDENT"),
                              QStringLiteral("ct.NOMCIE as CIDTRA")}),
        QStringLiteral(" from CmpNfs f"
                       " left join GerEmp e on e.CODEMP = f.CODEMP"
                       " left join FinCie ce on ce.ID_FINCIE = e.ID_FINCIE"
                       " left join FinPai pe on pe.ID_FINPAI = e.ID_FINPAI"
                       " left join FinFor c on c.CODFOR = f.CODFOR"
                       " left join FinPai pc on pc.ID_FINPAI = c.ID_FINPAI"
                       " left join FinCie cf on cf.ID_FINCIE = f.ID_FINCIF"
                       " left join FinCie ci on ci.ID_FINCIE = f.ID_FINCIE"
                       " left join FinCie ct on ct.ID_FINCIE = f.ID_TRACIE"
                       " left join EstSip sip on sip.ID_ESTSIP = f.ID_ESTSIP"),
        {.emissao = "DTENFS", .totProdutos = "TOTITE", .especie = "ESPNFS", .marca = "MARNFS", .numeracao = "NUMNFS",
         .observacoes = kObsRma,
         // TOTDES adds to the note's total (CMP_TOTAIS): the NF-e's other expenses, not a discount.
         .outras = "TOTDES", .trbPis = "TRBPIS", .trbCofins = "TRBCOF", .saida = "TIPPFA"},
        &destinatarioFornecedor, &cabecalhoRma,
        Colunas(kItemComum
                + comPrefixo("p.", {"NRONF2", "SEQNF2", "REFNF2", "DESNF2", "OBSNF2", "QTPNF2", "VLUNF2", "TOTITE",
                                    "TOTNF2", "ICMNF2", "IPINF2", "TOTFRT", "TOTSEG", "TOTDES"})
                + QStringList{doProduto("CBAPRO"), doProduto("CBAEMB"), QStringLiteral("r.DESIMP")}),
        itensDe("CmpNf2"),
        {.numero = "NRONF2", .seq = "SEQNF2", .referencia = "REFNF2", .descricao = "DESNF2", .observacao = "OBSNF2",
         .quantidade = "QTPNF2", .valorUnitario = "VLUNF2", .total = "TOTITE", .aliqIcms = "ICMNF2",
         .aliqIpi = "IPINF2", .outras = "TOTDES"},
        &itemRma, &depoisDevolucao};
    return f;
}

} // namespace

std::optional<NotaPedido> leNotaPedido(const ChaveNota &chave, const ColunasDoCabecalho *colunas)
{
    return leNota(leituraComercial(), chave, colunas);
}

std::optional<NotaPedido> leNotaPedidoOutras(const ChaveNota &chave, const ColunasDoCabecalho *colunas)
{
    return leNota(leituraOutras(), chave, colunas);
}

std::optional<NotaPedido> leNotaPedidoDevolucao(const ChaveNota &chave, const ColunasDoCabecalho *colunas)
{
    return leNota(leituraDevolucao(), chave, colunas);
}

std::optional<NotaPedido> leNotaPedidoRma(const ChaveNota &chave, const ColunasDoCabecalho *colunas)
{
    return leNota(leituraRma(), chave, colunas);
}

ConfiguracaoPedido leConfiguracaoPedido()
{
    QSqlQuery q = le(QStringLiteral("select first 1 IMPREF, SUPRIMIR_ZEROS, FLGDIFAL from FatPar"));
    if (q.next())
        return configuracaoPedido(q.value(0), q.value(1), q.value(2));
    ConfiguracaoPedido c;
    c.ambiente = ambienteNFe();
    return c;
}

ConfiguracaoPedido configuracaoPedido(const QVariant &impRef, const QVariant &suprimirZeros, const QVariant &flgDifal)
{
    ConfiguracaoPedido c;
    c.impRef = Database::cleaned(impRef).toString().trimmed() == QLatin1String("Sim");
    bool ok = false;
    const int z = Database::cleaned(suprimirZeros).toString().trimmed().toInt(&ok);
    c.suprimirZeros = ok ? z : 0;
    c.flgDifal = Database::cleaned(flgDifal).toString();
    c.ambiente = ambienteNFe();
    return c;
}

QString ambienteNFe()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    return QString::number(ambienteDoTexto(ini.readString(kSecaoWebService, kAmbiente)));
}

} // namespace nfe
