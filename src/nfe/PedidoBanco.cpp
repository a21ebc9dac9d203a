#include "nfe/PedidoBanco.h"
#include "nfe/ContratoNFe.h"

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
    explicit Colunas(const QStringList &expressoes) : m_lista(expressoes.join(QStringLiteral(", ")))
    {
        for (int i = 0; i < expressoes.size(); ++i) {
            QString e = expressoes.at(i).trimmed();
            const qsizetype as = e.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
            const QString nome = as >= 0 ? e.mid(as + 4).trimmed() : e.mid(e.lastIndexOf(u'.') + 1);
            m_posicao.insert(nome.toUpper().toLatin1(), i);
        }
    }
    const QString &lista() const { return m_lista; }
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

/// The company that issues the note, its client and the client's addresses: the same columns for
/// the families whose recipient is a client.
void emitenteEDestinatario(NotaPedido &n, const Linha &r)
{
    emitente(n, r);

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

const Colunas kCabecalho({
    QStringLiteral("f.NRONFS"), QStringLiteral("f.DTEFAT"), QStringLiteral("f.SEQNFE"),
    QStringLiteral("f.LOTNFE"), QStringLiteral("f.DESNAT"), QStringLiteral("f.CODCF1"),
    QStringLiteral("f.INTFIN"), QStringLiteral("f.INDIC_CF"), QStringLiteral("f.INDIC_PRESENCA"),
    QStringLiteral("f.INSSUB"), QStringLiteral("f.TRBPIS"), QStringLiteral("f.TRBCOF"),
    QStringLiteral("e.SIGUFE"), QStringLiteral("e.CGCEMP"), QStringLiteral("e.NOMEMP"),
    QStringLiteral("e.APEEMP"), QStringLiteral("e.TENEMP"), QStringLiteral("e.ENDEMP"),
    QStringLiteral("e.NUMEMP"), QStringLiteral("e.REFEMP"), QStringLiteral("e.BAIEMP"),
    QStringLiteral("e.ID_FINUFE"), QStringLiteral("ce.SIGNFE as SIGEMP"), QStringLiteral("ce.NOMCIE as CIDEMP"),
    QStringLiteral("e.CEPEMP"), QStringLiteral("e.ID_FINPAI"), QStringLiteral("pe.NOMPAI as PAIEMP"),
    QStringLiteral("e.PRTEMP"), QStringLiteral("e.FONEMP"), QStringLiteral("e.INSEMP"),
    QStringLiteral("e.TIPEMP"),
    // The recipient's document and registration as the note holds them (the NF-e data editor
    // corrects them there), the client's where the note has none.
    QStringLiteral("COALESCE(NULLIF(TRIM(f.CGCCLI), ''), c.CGCCLI) as CGCCLI"),
    QStringLiteral("COALESCE(NULLIF(TRIM(f.NOMNFE), ''), c.NOMCLI) as NOMCLI"),
    QStringLiteral("f.CODCLI"), QStringLiteral("c.ID_FINPAI as PAICLI"), QStringLiteral("pc.NOMPAI as NOMPAICLI"),
    QStringLiteral("c.PT1CLI"), QStringLiteral("c.FO1CLI"),
    QStringLiteral("COALESCE(NULLIF(TRIM(f.INSCLI), ''), c.INSCLI) as INSCLI"),
    QStringLiteral("c.NROSUF"), QStringLiteral("c.INDIC_ESTRANGEIRO"), QStringLiteral("c.INDIC_IE"),
    QStringLiteral("c.INSC_MUNICIPAL"), QStringLiteral("c.EMAIL_INTERNO_XML"), QStringLiteral("f.TEFCLI"),
    QStringLiteral("f.ENFCLI"), QStringLiteral("f.NRFCLI"), QStringLiteral("f.RFFCLI"),
    QStringLiteral("f.BAFCLI"), QStringLiteral("f.CIFCLI"), QStringLiteral("f.UFFCLI"),
    QStringLiteral("f.CEFCLI"), QStringLiteral("f.ID_FINUFF"), QStringLiteral("cf.SIGNFE as SIGCOB"),
    QStringLiteral("cf.NOMCIE as CIDCOB"), QStringLiteral("f.TENCLI"), QStringLiteral("f.ENDCLI"),
    QStringLiteral("f.NUMCLI"), QStringLiteral("f.REFCLI"), QStringLiteral("f.BAICLI"),
    QStringLiteral("f.CIDCLI"), QStringLiteral("f.UFECLI"), QStringLiteral("f.CEPCLI"),
    QStringLiteral("f.ID_FINUFE as UFENT"), QStringLiteral("ci.SIGNFE as SIGENT"),
    QStringLiteral("ci.NOMCIE as CIDENT"), QStringLiteral("f.CGECLI"), QStringLiteral("f.BASICM"),
    QStringLiteral("f.TOTICM"), QStringLiteral("f.BASSUB"), QStringLiteral("f.TOTSUB"),
    QStringLiteral("f.TOTFAT"), QStringLiteral("f.TOTFRT"), QStringLiteral("f.TOTSEG"),
    QStringLiteral("f.TOTDSR"), QStringLiteral("f.TOTDESCINC"), QStringLiteral("f.TOTIPI"),
    QStringLiteral("f.TOTPIS"), QStringLiteral("f.TOTCOF"), QStringLiteral("f.TOTOUTDESP"),
    QStringLiteral("f.TOTGER"), QStringLiteral("f.TOTIBPT"), QStringLiteral("f.TOTDESONERADO"),
    QStringLiteral("f.TOT_FCPUFDEST"), QStringLiteral("f.TOT_ICMSUFDEST"), QStringLiteral("f.TOT_ICMSUFREMET"),
    QStringLiteral("f.BASIPI"), QStringLiteral("f.ALIQ_CRED_SN"), QStringLiteral("f.ID_FRETE"), QStringLiteral("f.CGCTRA"), QStringLiteral("f.NOMTRA"),
    QStringLiteral("f.INSTRA"), QStringLiteral("f.TENTRA"), QStringLiteral("f.ENDTRA"),
    QStringLiteral("f.NUMTRA"), QStringLiteral("ct.NOMCIE as CIDTRA"), QStringLiteral("f.UFETRA"),
    QStringLiteral("f.ALTVOL"), QStringLiteral("f.ESPFAT"), QStringLiteral("f.MARFAT"),
    QStringLiteral("f.INFLIQ"), QStringLiteral("f.INFBRT"), QStringLiteral("f.NROFAT"),
    QStringLiteral("f.PLCTRA"), QStringLiteral("f.UFEPLC"), QStringLiteral("f.UFEMB"),
    QStringLiteral("f.LOCEMB"), QStringLiteral("f.OBSFAT"), QStringLiteral("f.OB1FAT"),
    QStringLiteral("f.OB2FAT"), QStringLiteral("f.OB3FAT"), QStringLiteral("f.OB4FAT"),
    QStringLiteral("f.OB5FAT"), QStringLiteral("f.OB6FAT"), QStringLiteral("f.OB7FAT"),
    QStringLiteral("f.OB8FAT"), QStringLiteral("(select first 1 PERPIS from FatPar) as PERPIS"),
    QStringLiteral("(select first 1 PERCOF from FatPar) as PERCOF")});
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
const QString kCabecalhoDe = cabecalhoDe("FatPed");

// Every item, with its product's NF-e codes when the product exists.
const Colunas kItens({
    QStringLiteral("p.NROPE2"), QStringLiteral("p.SEQPE2"), QStringLiteral("p.CODCLP"), QStringLiteral("p.CODGRU"),
    QStringLiteral("p.CODSUB"), QStringLiteral("p.CODPRO"), QStringLiteral("p.REFPE2"),
    QStringLiteral("p.DESPE2"), QStringLiteral("p.OBSPE2"), QStringLiteral("p.CLSIPI"),
    QStringLiteral("p.CODCFO"), QStringLiteral("p.CODST1"), QStringLiteral("p.CODST2"),
    QStringLiteral("p.CODUND"), QStringLiteral("p.QTPPE2"), QStringLiteral("p.VLQPE2"),
    QStringLiteral("p.TOTPE2"), QStringLiteral("p.ICMPE2"), QStringLiteral("p.REDICM"),
    QStringLiteral("p.BASICM"), QStringLiteral("p.TOTICM"), QStringLiteral("p.IPIPE2"),
    QStringLiteral("p.CSTIPI"), QStringLiteral("p.TRBIPI"), QStringLiteral("p.BASIPI"),
    QStringLiteral("p.TOTIPI"), QStringLiteral("p.ICMSUB"), QStringLiteral("p.MRGSUB"),
    QStringLiteral("p.BASSUB"), QStringLiteral("p.TOTSUB"), QStringLiteral("p.TOTDSR"),
    QStringLiteral("p.TOTFRT"), QStringLiteral("p.TOTSEG"), QStringLiteral("p.TOTOUTDESP"),
    QStringLiteral("p.TOTDESCINC"), QStringLiteral("p.LIQPE2"), QStringLiteral("p.CSTPIS"),
    QStringLiteral("p.BASPIS"), QStringLiteral("p.ALIQPIS"), QStringLiteral("p.TOTPIS"),
    QStringLiteral("p.CSTCOF"), QStringLiteral("p.BASCOF"), QStringLiteral("p.ALIQCOF"),
    QStringLiteral("p.TOTCOF"), QStringLiteral("p.TOTIBPT"), QStringLiteral("p.TOTDESONERADO"),
    QStringLiteral("p.CODDESONERACAO"), QStringLiteral("p.CEST"), QStringLiteral("p.BAS_UFDEST"),
    QStringLiteral("p.ALIQ_FCPUFDEST"), QStringLiteral("p.ALIQ_ICMSUFDEST"), QStringLiteral("p.ALIQ_ICMSINTER"),
    QStringLiteral("p.ALIQ_ICMSINTERPART"), QStringLiteral("p.TOT_FCPUFDEST"),
    QStringLiteral("p.TOT_ICMSUFDEST"), QStringLiteral("p.TOT_ICMSUFREMET"), QStringLiteral("p.ALIQ_CRED_SN"),
    QStringLiteral("p.VLR_CRED_SN"), QStringLiteral("p.NUMPEDCOMPRA"), QStringLiteral("p.NUMITEMCOMPRA"),
    QStringLiteral("r.CODPRO as PRODUTO"), QStringLiteral("r.CBAPRO"), QStringLiteral("r.CBAEMB"),
    QStringLiteral("r.CODANP"), QStringLiteral("r.DESCANP"), QStringLiteral("r.CODIF"), QStringLiteral("r.FCI")});
const QString kItensDe = QStringLiteral(
    " from FatPe2 p left join EstPro r on r.CODCLP = p.CODCLP and r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
    " and r.CODPRO = p.CODPRO");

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

} // namespace

std::optional<NotaPedido> leNotaPedido(const ChaveNota &chave)
{
    // One reading transaction: the note as one consistent picture.
    TransactionScope transacao;
    const QVariantMap p = parametros(chave);
    QSqlQuery q = le(QStringLiteral("select ") + kCabecalho.lista() + kCabecalhoDe + kOnde.arg(QStringLiteral("f")), p);
    if (!q.next()) {
        transacao.commit();
        return std::nullopt;
    }
    const Linha r(q, kCabecalho);
    NotaPedido n;
    n.codEmp = chave.codEmp;
    n.dteRes = chave.dteRes;
    n.numRes = chave.numRes;
    n.seqLib = chave.seqLib;
    n.seqFat = chave.seqFat;
    n.numero = r.i("NRONFS");
    n.emissao = r.data("DTEFAT");
    n.chave = r.t("SEQNFE");
    n.lote = r.l("LOTNFE");
    n.naturezaOperacao = r.t("DESNAT");
    n.cfop = r.t("CODCF1");
    n.integraFinanceiro = r.t("INTFIN");
    n.consumidorFinal = r.i("INDIC_CF");
    n.presenca = r.i("INDIC_PRESENCA");
    n.inscricaoSubstituto = r.t("INSSUB");
    n.trbPis = r.t("TRBPIS");
    n.trbCofins = r.t("TRBCOF");

    emitenteEDestinatario(n, r);

    n.basIcms = r.d("BASICM");
    n.totIcms = r.d("TOTICM");
    n.basSub = r.d("BASSUB");
    n.totSub = r.d("TOTSUB");
    n.totProdutos = r.d("TOTFAT");
    n.frete = r.d("TOTFRT");
    n.seguro = r.d("TOTSEG");
    n.desconto = r.d("TOTDSR");
    n.descontoIncondicional = r.d("TOTDESCINC");
    n.totIpi = r.d("TOTIPI");
    n.totPis = r.d("TOTPIS");
    n.totCofins = r.d("TOTCOF");
    n.outras = r.d("TOTOUTDESP");
    n.totNota = r.d("TOTGER");
    n.tributosAproximados = r.d("TOTIBPT");
    n.icmsDesonerado = r.d("TOTDESONERADO");
    n.totFcpUfDest = r.d("TOT_FCPUFDEST");
    n.totIcmsUfDest = r.d("TOT_ICMSUFDEST");
    n.totIcmsUfRemet = r.d("TOT_ICMSUFREMET");
    n.basIpi = r.d("BASIPI");
    n.aliqCredSn = r.d("ALIQ_CRED_SN");

    if (!r.nulo("ID_FRETE"))
        n.modalidadeFrete = r.i("ID_FRETE");
    n.cnpjTransportadora = r.t("CGCTRA");
    n.nomeTransportadora = r.t("NOMTRA");
    n.inscricaoTransportadora = r.t("INSTRA");
    n.tipoLogradouroTransportadora = r.t("TENTRA");
    n.logradouroTransportadora = r.t("ENDTRA");
    n.numeroTransportadora = r.t("NUMTRA");
    n.municipioTransportadora = r.t("CIDTRA");
    n.ufTransportadora = r.t("UFETRA");
    n.volumes = r.l("ALTVOL");
    n.especie = r.t("ESPFAT");
    n.marca = r.t("MARFAT");
    n.pesoLiquido = r.d("INFLIQ");
    n.pesoBruto = r.d("INFBRT");
    n.numeracao = r.t("NROFAT");
    n.placa = r.t("PLCTRA");
    n.ufPlaca = r.t("UFEPLC");
    n.ufEmbarque = r.t("UFEMB");
    n.localEmbarque = r.t("LOCEMB");
    n.observacao = r.t("OBSFAT");
    static const char *const obs[8] = {"OB1FAT", "OB2FAT", "OB3FAT", "OB4FAT", "OB5FAT", "OB6FAT", "OB7FAT", "OB8FAT"};
    for (int k = 0; k < 8; ++k)
        n.observacoes[k] = r.t(obs[k]);

    // A NULL PIS or COFINS base or rate of an item is the paper road's (LIQPE2, FatPar's rates).
    const Decimal perPis = r.d("PERPIS");
    const Decimal perCof = r.d("PERCOF");
    QSqlQuery qi = le(QStringLiteral("select ") + kItens.lista() + kItensDe + kOnde.arg(QStringLiteral("p"))
                                      + QStringLiteral(" order by p.NROPE2, p.SEQPE2"),
                                  p);
    while (qi.next()) {
        const Linha x(qi, kItens);
        ItemPedido i;
        i.numero = x.i("NROPE2");
        i.seqPe2 = x.i("SEQPE2");
        i.temProduto = !x.nulo("PRODUTO");
        i.codClp = x.t("CODCLP");
        i.codGru = x.t("CODGRU");
        i.codSub = x.t("CODSUB");
        i.codPro = x.t("CODPRO");
        i.referencia = x.t("REFPE2");
        i.eanEmbalagem = x.t("CBAEMB");
        i.eanProduto = x.t("CBAPRO");
        i.descricao = x.t("DESPE2");
        i.observacao = x.t("OBSPE2");
        i.ncm = x.t("CLSIPI");
        i.cfop = x.t("CODCFO");
        i.origem = x.t("CODST1");
        i.situacao = x.t("CODST2");
        i.unidade = x.t("CODUND");
        i.quantidade = x.d("QTPPE2");
        i.valorUnitario = x.d("VLQPE2");
        i.total = x.d("TOTPE2");
        i.aliqIcms = x.d("ICMPE2");
        i.redIcms = x.d("REDICM");
        i.basIcms = x.d("BASICM");
        i.totIcms = x.d("TOTICM");
        i.aliqIpi = x.d("IPIPE2");
        i.cstIpi = x.t("CSTIPI");
        i.trbIpi = x.t("TRBIPI");
        i.basIpi = x.d("BASIPI");
        i.totIpi = x.d("TOTIPI");
        i.aliqSub = x.d("ICMSUB");
        i.margemSub = x.d("MRGSUB");
        i.basSub = x.d("BASSUB");
        i.totSub = x.d("TOTSUB");
        i.desconto = x.d("TOTDSR");
        // The NF-e's own columns, which the NF-e data editor corrects (the database fills them
        // with the same shares as the paper road's VFRPE2, VSEPE2 and VDAPE2).
        i.frete = x.d("TOTFRT");
        i.seguro = x.d("TOTSEG");
        i.outras = x.d("TOTOUTDESP");
        i.descontoIncondicional = x.d("TOTDESCINC");
        i.cstPis = x.t("CSTPIS");
        i.basPis = x.nulo("BASPIS") ? x.d("LIQPE2") : x.d("BASPIS");
        i.aliqPis = x.nulo("ALIQPIS") ? perPis : x.d("ALIQPIS");
        i.totPis = x.d("TOTPIS");
        i.cstCofins = x.t("CSTCOF");
        i.basCofins = x.nulo("BASCOF") ? x.d("LIQPE2") : x.d("BASCOF");
        i.aliqCofins = x.nulo("ALIQCOF") ? perCof : x.d("ALIQCOF");
        i.totCofins = x.d("TOTCOF");
        i.tributosAproximados = x.d("TOTIBPT");
        i.icmsDesonerado = x.d("TOTDESONERADO");
        i.motivoDesoneracao = x.i("CODDESONERACAO");
        i.cest = x.t("CEST");
        i.codigoAnp = x.t("CODANP");
        i.descricaoAnp = x.t("DESCANP");
        i.codif = x.t("CODIF");
        i.fci = x.t("FCI");
        i.basUfDest = x.d("BAS_UFDEST");
        i.aliqFcpUfDest = x.d("ALIQ_FCPUFDEST");
        i.aliqIcmsUfDest = x.d("ALIQ_ICMSUFDEST");
        i.aliqIcmsInter = x.d("ALIQ_ICMSINTER");
        i.aliqIcmsInterPart = x.d("ALIQ_ICMSINTERPART");
        i.totFcpUfDest = x.d("TOT_FCPUFDEST");
        i.totIcmsUfDest = x.d("TOT_ICMSUFDEST");
        i.totIcmsUfRemet = x.d("TOT_ICMSUFREMET");
        i.aliqCredSn = x.d("ALIQ_CRED_SN");
        i.valorCredSn = x.d("VLR_CRED_SN");
        i.pedidoCompra = x.t("NUMPEDCOMPRA");
        i.itemPedidoCompra = x.t("NUMITEMCOMPRA");
        n.itens.append(i);
    }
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
    transacao.commit();
    return n;
}

namespace {

QVariantMap parametrosOutras(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp}, {QStringLiteral("DteGer"), c.dteRes}, {QStringLiteral("NumGer"), c.numRes}};
}

const QString kOndeOutras = QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTEGER = :DteGer and %1.NUMGER = :NumGer");

const Colunas kCabecalhoOutras({
    QStringLiteral("f.NRONFS"), QStringLiteral("f.DTEFAT"), QStringLiteral("f.SEQNFE"),
    QStringLiteral("f.LOTNFE"), QStringLiteral("f.DESNAT"), QStringLiteral("f.CODCF1"),
    QStringLiteral("f.INTFIN"), QStringLiteral("f.INDIC_CF"), QStringLiteral("f.INDIC_PRESENCA"),
    QStringLiteral("f.INSSUB"), QStringLiteral("f.TIPPFA"),
    QStringLiteral("(select first 1 x.MODPFA from EstPfa x where x.CODPFA = f.CODPFA and x.TIPPFA = f.TIPPFA) as MODPFA"),
    QStringLiteral("e.SIGUFE"), QStringLiteral("e.CGCEMP"), QStringLiteral("e.NOMEMP"),
    QStringLiteral("e.APEEMP"), QStringLiteral("e.TENEMP"), QStringLiteral("e.ENDEMP"),
    QStringLiteral("e.NUMEMP"), QStringLiteral("e.REFEMP"), QStringLiteral("e.BAIEMP"),
    QStringLiteral("e.ID_FINUFE"), QStringLiteral("ce.SIGNFE as SIGEMP"), QStringLiteral("ce.NOMCIE as CIDEMP"),
    QStringLiteral("e.CEPEMP"), QStringLiteral("e.ID_FINPAI"), QStringLiteral("pe.NOMPAI as PAIEMP"),
    QStringLiteral("e.PRTEMP"), QStringLiteral("e.FONEMP"), QStringLiteral("e.INSEMP"),
    QStringLiteral("e.TIPEMP"),
    // The recipient's document and registration as the note holds them (the NF-e data editor
    // corrects them there), the client's where the note has none.
    QStringLiteral("COALESCE(NULLIF(TRIM(f.CGCCLI), ''), c.CGCCLI) as CGCCLI"), QStringLiteral("c.NOMCLI"),
    QStringLiteral("f.CODCLI"), QStringLiteral("c.ID_FINPAI as PAICLI"), QStringLiteral("pc.NOMPAI as NOMPAICLI"),
    QStringLiteral("c.PT1CLI"), QStringLiteral("c.FO1CLI"),
    QStringLiteral("COALESCE(NULLIF(TRIM(f.INSCLI), ''), c.INSCLI) as INSCLI"),
    QStringLiteral("c.NROSUF"), QStringLiteral("c.INDIC_ESTRANGEIRO"), QStringLiteral("c.INDIC_IE"),
    QStringLiteral("c.INSC_MUNICIPAL"), QStringLiteral("c.EMAIL_INTERNO_XML"), QStringLiteral("f.TEFCLI"),
    QStringLiteral("f.ENFCLI"), QStringLiteral("f.NRFCLI"), QStringLiteral("f.RFFCLI"),
    QStringLiteral("f.BAFCLI"), QStringLiteral("f.CIFCLI"), QStringLiteral("f.UFFCLI"),
    QStringLiteral("f.CEFCLI"), QStringLiteral("f.ID_FINUFF"), QStringLiteral("cf.SIGNFE as SIGCOB"),
    QStringLiteral("cf.NOMCIE as CIDCOB"), QStringLiteral("f.TENCLI"), QStringLiteral("f.ENDCLI"),
    QStringLiteral("f.NUMCLI"), QStringLiteral("f.REFCLI"), QStringLiteral("f.BAICLI"),
    QStringLiteral("f.CIDCLI"), QStringLiteral("f.UFECLI"), QStringLiteral("f.CEPCLI"),
    QStringLiteral("f.ID_FINUFE as UFENT"), QStringLiteral("ci.SIGNFE as SIGENT"),
    QStringLiteral("ci.NOMCIE as CIDENT"), QStringLiteral("f.CGECLI"), QStringLiteral("f.BASIC1"),
    QStringLiteral("f.TOTIC1"), QStringLiteral("f.BASSU1"), QStringLiteral("f.TOTSU1"),
    QStringLiteral("f.TOTIT1"), QStringLiteral("f.TOTFRT"), QStringLiteral("f.TOTSEG"),
    QStringLiteral("f.TOTDESCINC"), QStringLiteral("f.TOTIMPII"), QStringLiteral("f.TOTIP1"),
    QStringLiteral("f.TOTPIS"), QStringLiteral("f.TOTCOF"), QStringLiteral("f.TOTOUTDESP"),
    QStringLiteral("f.TOTGE1"), QStringLiteral("f.TOTIBPT"), QStringLiteral("f.TOTDESONERADO"),
    QStringLiteral("f.TOT_FCPUFDEST"), QStringLiteral("f.TOT_ICMSUFDEST"), QStringLiteral("f.TOT_ICMSUFREMET"),
    QStringLiteral("f.ID_FRETE"), QStringLiteral("f.CGCTRA"), QStringLiteral("f.NOMTRA"),
    QStringLiteral("f.INSTRA"), QStringLiteral("f.TENTRA"), QStringLiteral("f.ENDTRA"),
    QStringLiteral("f.NUMTRA"), QStringLiteral("ct.NOMCIE as CIDTRA"), QStringLiteral("f.UFETRA"),
    QStringLiteral("f.ALTVOL"), QStringLiteral("f.ESPGER"), QStringLiteral("f.MARGER"),
    QStringLiteral("f.INFLIQ"), QStringLiteral("f.INFBRT"), QStringLiteral("f.NROGER"),
    QStringLiteral("f.PLCTRA"), QStringLiteral("f.UFEPLC"), QStringLiteral("f.UFEMB"),
    QStringLiteral("f.LOCEMB"), QStringLiteral("f.OB1GER"),
    QStringLiteral("f.OB2GER"), QStringLiteral("f.OB3GER"), QStringLiteral("f.OB4GER"),
    QStringLiteral("f.OB5GER"), QStringLiteral("f.OB6GER"), QStringLiteral("f.OB7GER"),
    QStringLiteral("f.OB8GER")});
const QString kCabecalhoOutrasDe = cabecalhoDe("FatGer");

const Colunas kItensOutras({
    QStringLiteral("p.NROGE2"), QStringLiteral("p.SEQGE2"), QStringLiteral("p.ID_FATGE2"), QStringLiteral("p.CODCLP"),
    QStringLiteral("p.CODGRU"), QStringLiteral("p.CODSUB"), QStringLiteral("p.CODPRO"), QStringLiteral("p.REFGE2"),
    QStringLiteral("p.DESGE2"), QStringLiteral("p.OBSGE2"), QStringLiteral("p.CLSIPI"),
    QStringLiteral("p.CODCFO"), QStringLiteral("p.CODST1"), QStringLiteral("p.CODST2"),
    QStringLiteral("p.CODUND"), QStringLiteral("p.QTPGE2"), QStringLiteral("p.VLUGE2"),
    QStringLiteral("p.TOTITE"), QStringLiteral("p.ICMGE2"), QStringLiteral("p.REDICM"),
    QStringLiteral("p.BASICM"), QStringLiteral("p.TOTICM"), QStringLiteral("p.IPIGE2"),
    QStringLiteral("p.CSTIPI"), QStringLiteral("p.TRBIPI"), QStringLiteral("p.BASIPI"),
    QStringLiteral("p.TOTIPI"), QStringLiteral("p.ICMSUB"), QStringLiteral("p.MRGSUB"),
    QStringLiteral("p.BASSUB"), QStringLiteral("p.TOTSUB"),
    QStringLiteral("p.TOTFRT"), QStringLiteral("p.TOTSEG"), QStringLiteral("p.TOTOUTDESP"),
    QStringLiteral("p.TOTDESCINC"), QStringLiteral("p.CSTPIS"), QStringLiteral("p.TRBPIS"),
    QStringLiteral("p.BASPIS"), QStringLiteral("p.ALIQPIS"), QStringLiteral("p.TOTPIS"),
    QStringLiteral("p.CSTCOF"), QStringLiteral("p.TRBCOF"), QStringLiteral("p.BASCOF"), QStringLiteral("p.ALIQCOF"),
    QStringLiteral("p.TOTCOF"), QStringLiteral("p.TOTIBPT"), QStringLiteral("p.TOTDESONERADO"),
    QStringLiteral("p.CODDESONERACAO"), QStringLiteral("p.BAS_UFDEST"),
    QStringLiteral("p.ALIQ_FCPUFDEST"), QStringLiteral("p.ALIQ_ICMSUFDEST"), QStringLiteral("p.ALIQ_ICMSINTER"),
    QStringLiteral("p.ALIQ_ICMSINTERPART"), QStringLiteral("p.TOT_FCPUFDEST"),
    QStringLiteral("p.TOT_ICMSUFDEST"), QStringLiteral("p.TOT_ICMSUFREMET"),
    QStringLiteral("p.VLRBCII"), QStringLiteral("p.VLRIMPII"), QStringLiteral("p.VLRDESPATU"), QStringLiteral("p.VLRIOF"),
    QStringLiteral("r.CBAPRO"), QStringLiteral("r.CBAEMB"), QStringLiteral("r.DESIMP")});
const QString kItensOutrasDe = QStringLiteral(
    " from FatGe2 p left join EstPro r on r.CODCLP = p.CODCLP and r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
    " and r.CODPRO = p.CODPRO");

/// Every text of a column, a null number an empty one.
QString textoDe(const QVariant &v) { return v.isNull() ? QString() : Database::cleaned(v).toString(); }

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

std::optional<NotaPedido> leNotaPedidoOutras(const ChaveNota &chave)
{
    TransactionScope transacao;
    const QVariantMap p = parametrosOutras(chave);
    QSqlQuery q = le(QStringLiteral("select ") + kCabecalhoOutras.lista() + kCabecalhoOutrasDe + kOndeOutras.arg(QStringLiteral("f")), p);
    if (!q.next()) {
        transacao.commit();
        return std::nullopt;
    }
    const Linha r(q, kCabecalhoOutras);
    NotaPedido n;
    n.familia = FamiliaPedido::Outras;
    n.codEmp = chave.codEmp;
    n.dteRes = chave.dteRes;
    n.numRes = chave.numRes;
    n.numero = r.i("NRONFS");
    n.emissao = r.data("DTEFAT");
    n.chave = r.t("SEQNFE");
    n.lote = r.l("LOTNFE");
    n.naturezaOperacao = r.t("DESNAT");
    n.cfop = r.t("CODCF1");
    n.integraFinanceiro = r.t("INTFIN");
    n.consumidorFinal = r.i("INDIC_CF");
    n.presenca = r.i("INDIC_PRESENCA");
    n.inscricaoSubstituto = r.t("INSSUB");
    n.saida = r.t("TIPPFA").trimmed() == QLatin1String("Saida");
    n.finalidade = finalidadeDoPadrao(r.t("MODPFA"));

    emitenteEDestinatario(n, r);

    n.basIcms = r.d("BASIC1");
    n.totIcms = r.d("TOTIC1");
    n.basSub = r.d("BASSU1");
    n.totSub = r.d("TOTSU1");
    n.totProdutos = r.d("TOTIT1");
    n.frete = r.d("TOTFRT");
    n.seguro = r.d("TOTSEG");
    n.descontoIncondicional = r.d("TOTDESCINC");
    n.totImportacao = r.d("TOTIMPII");
    n.totIpi = r.d("TOTIP1");
    n.totPis = r.d("TOTPIS");
    n.totCofins = r.d("TOTCOF");
    n.outras = r.d("TOTOUTDESP");
    n.totNota = r.d("TOTGE1");
    n.tributosAproximados = r.d("TOTIBPT");
    n.icmsDesonerado = r.d("TOTDESONERADO");
    n.totFcpUfDest = r.d("TOT_FCPUFDEST");
    n.totIcmsUfDest = r.d("TOT_ICMSUFDEST");
    n.totIcmsUfRemet = r.d("TOT_ICMSUFREMET");

    if (!r.nulo("ID_FRETE"))
        n.modalidadeFrete = r.i("ID_FRETE");
    n.cnpjTransportadora = r.t("CGCTRA");
    n.nomeTransportadora = r.t("NOMTRA");
    n.inscricaoTransportadora = r.t("INSTRA");
    n.tipoLogradouroTransportadora = r.t("TENTRA");
    n.logradouroTransportadora = r.t("ENDTRA");
    n.numeroTransportadora = r.t("NUMTRA");
    n.municipioTransportadora = r.t("CIDTRA");
    n.ufTransportadora = r.t("UFETRA");
    n.volumes = r.l("ALTVOL");
    n.especie = r.t("ESPGER");
    n.marca = r.t("MARGER");
    n.pesoLiquido = r.d("INFLIQ");
    n.pesoBruto = r.d("INFBRT");
    n.numeracao = r.t("NROGER");
    n.placa = r.t("PLCTRA");
    n.ufPlaca = r.t("UFEPLC");
    n.ufEmbarque = r.t("UFEMB");
    n.localEmbarque = r.t("LOCEMB");
    static const char *const obs[8] = {"OB1GER", "OB2GER", "OB3GER", "OB4GER", "OB5GER", "OB6GER", "OB7GER", "OB8GER"};
    for (int k = 0; k < 8; ++k)
        n.observacoes[k] = r.t(obs[k]);

    // The documents the note refers to, by the note's whole key.
    QSqlQuery qr = le(QStringLiteral("select NFE_REF, CODUF, CNPJ, MODELO, SERIE, NRONFS, MODELO_ECF, NUM_ECF, NUM_COO, "
                                     "TIPO_IMPRESSAO_ECF from FATGER_REF where CODEMP = :CodEmp and DTEGER = :DteGer "
                                     "and ID_FATGER = :NumGer order by ID_REF"),
                      p);
    while (qr.next())
        n.referencias.append({textoDe(qr.value(0)).trimmed(), textoDe(qr.value(1)), textoDe(qr.value(3)),
                              textoDe(qr.value(4)), textoDe(qr.value(2)), textoDe(qr.value(5)), textoDe(qr.value(6)),
                              textoDe(qr.value(7)), textoDe(qr.value(8)), textoDe(qr.value(9))});

    QSqlQuery qi = le(QStringLiteral("select ") + kItensOutras.lista() + kItensOutrasDe + kOndeOutras.arg(QStringLiteral("p"))
                          + QStringLiteral(" order by p.NROGE2, p.SEQGE2"),
                      p);
    while (qi.next()) {
        const Linha x(qi, kItensOutras);
        ItemPedido i;
        i.numero = x.i("NROGE2");
        i.seqPe2 = x.i("SEQGE2");
        i.codClp = x.t("CODCLP");
        i.codGru = x.t("CODGRU");
        i.codSub = x.t("CODSUB");
        i.codPro = x.t("CODPRO");
        i.referencia = x.t("REFGE2");
        i.eanEmbalagem = x.t("CBAEMB");
        i.eanProduto = x.t("CBAPRO");
        i.textoImpressao = x.t("DESIMP");
        i.descricao = x.t("DESGE2");
        i.observacao = x.t("OBSGE2");
        i.ncm = x.t("CLSIPI");
        i.cfop = x.t("CODCFO");
        i.origem = x.t("CODST1");
        i.situacao = x.t("CODST2");
        i.unidade = x.t("CODUND");
        i.quantidade = x.d("QTPGE2");
        i.valorUnitario = x.d("VLUGE2");
        i.total = x.d("TOTITE");
        i.aliqIcms = x.d("ICMGE2");
        i.redIcms = x.d("REDICM");
        i.basIcms = x.d("BASICM");
        i.totIcms = x.d("TOTICM");
        i.aliqIpi = x.d("IPIGE2");
        i.cstIpi = x.t("CSTIPI");
        i.trbIpi = x.t("TRBIPI");
        i.basIpi = x.d("BASIPI");
        i.totIpi = x.d("TOTIPI");
        i.aliqSub = x.d("ICMSUB");
        i.margemSub = x.d("MRGSUB");
        i.basSub = x.d("BASSUB");
        i.totSub = x.d("TOTSUB");
        i.frete = x.d("TOTFRT");
        i.seguro = x.d("TOTSEG");
        i.outras = x.d("TOTOUTDESP");
        i.descontoIncondicional = x.d("TOTDESCINC");
        i.cstPis = x.t("CSTPIS");
        i.trbPisItem = x.t("TRBPIS");
        i.basPis = x.d("BASPIS");
        i.aliqPis = x.d("ALIQPIS");
        i.totPis = x.d("TOTPIS");
        i.cstCofins = x.t("CSTCOF");
        i.trbCofinsItem = x.t("TRBCOF");
        i.basCofins = x.d("BASCOF");
        i.aliqCofins = x.d("ALIQCOF");
        i.totCofins = x.d("TOTCOF");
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
        i.baseImportacao = x.d("VLRBCII");
        i.impostoImportacao = x.d("VLRIMPII");
        i.despesasAduaneiras = x.d("VLRDESPATU");
        i.iof = x.d("VLRIOF");
        if (!x.nulo("ID_FATGE2")) {
            QSqlQuery qd = le(QStringLiteral("select ID_DI, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, CODEXPORT "
                                             "from DI where ID_CMPNF2 = :Item order by ID_DI"),
                              {{QStringLiteral("Item"), x.i("ID_FATGE2")}});
            while (qd.next()) {
                DeclaracaoPedido d{textoDe(qd.value(1)), qd.value(2).toDate(), textoDe(qd.value(3)), textoDe(qd.value(4)),
                                   qd.value(5).toDate(), textoDe(qd.value(6)), {}};
                QSqlQuery qa = le(QStringLiteral("select NSEQADIC, NADICAO, CODFAB, VDESCDI from DIDET where ID_DI = :Di "
                                                 "order by NSEQADIC, ID_DIDET"),
                                  {{QStringLiteral("Di"), qd.value(0)}});
                while (qa.next())
                    d.adicoes.append({textoDe(qa.value(0)), textoDe(qa.value(1)), textoDe(qa.value(2)),
                                      Decimal::fromDouble(qa.value(3).toDouble(), 2)});
                i.declaracoes.append(d);
            }
        }
        n.itens.append(i);
    }

    QSqlQuery qp = le(QStringLiteral("select NROGE3, PRAGE3, DTVGE3, VLPGE3 from FatGe3 f") + kOndeOutras.arg(QStringLiteral("f"))
                          + QStringLiteral(" order by f.NROGE3"),
                      p);
    while (qp.next())
        n.parcelas.append({qp.value(0).toInt(), qp.value(1).toInt(), qp.value(2).toDate(),
                           Decimal::fromDouble(qp.value(3).toDouble(), 2)});
    transacao.commit();
    return n;
}

namespace {

QVariantMap parametrosDevolucao(const ChaveNota &c)
{
    QVariantMap p = parametros(c);
    p.insert(QStringLiteral("SeqDev"), c.seqDev);
    return p;
}

const QString kOndeDevolucao = kOnde + QStringLiteral(" and %1.SEQDEV = :SeqDev");

const Colunas kCabecalhoDevolucao({
    QStringLiteral("f.NRONFS"), QStringLiteral("f.DTEDEV"), QStringLiteral("f.SEQNFE"),
    QStringLiteral("f.LOTNFE"), QStringLiteral("f.DESNAT"), QStringLiteral("f.CODCF1"),
    QStringLiteral("f.INTFIN"), QStringLiteral("f.INSSUB"), QStringLiteral("f.TIPPFA"),
    QStringLiteral("f.TRBPIS"), QStringLiteral("f.TRBCOF"), QStringLiteral("f.ID_ESTSIP"),
    QStringLiteral("(select first 1 x.SIGNFE from EstSip x where x.ID_ESTSIP = f.ID_ESTSIP) as SIPNFE"),
    QStringLiteral("e.SIGUFE"), QStringLiteral("e.CGCEMP"), QStringLiteral("e.NOMEMP"),
    QStringLiteral("e.APEEMP"), QStringLiteral("e.TENEMP"), QStringLiteral("e.ENDEMP"),
    QStringLiteral("e.NUMEMP"), QStringLiteral("e.REFEMP"), QStringLiteral("e.BAIEMP"),
    QStringLiteral("e.ID_FINUFE"), QStringLiteral("ce.SIGNFE as SIGEMP"), QStringLiteral("ce.NOMCIE as CIDEMP"),
    QStringLiteral("e.CEPEMP"), QStringLiteral("e.ID_FINPAI"), QStringLiteral("pe.NOMPAI as PAIEMP"),
    QStringLiteral("e.PRTEMP"), QStringLiteral("e.FONEMP"), QStringLiteral("e.INSEMP"),
    QStringLiteral("e.TIPEMP"), QStringLiteral("c.CGCCLI"), QStringLiteral("c.NOMCLI"),
    QStringLiteral("f.CODCLI"), QStringLiteral("c.ID_FINPAI as PAICLI"), QStringLiteral("pc.NOMPAI as NOMPAICLI"),
    QStringLiteral("c.PT1CLI"), QStringLiteral("c.FO1CLI"), QStringLiteral("c.INSCLI"),
    QStringLiteral("c.NROSUF"), QStringLiteral("c.INDIC_ESTRANGEIRO"), QStringLiteral("c.INDIC_IE"),
    QStringLiteral("c.INSC_MUNICIPAL"), QStringLiteral("c.EMAIL_INTERNO_XML"), QStringLiteral("f.TEFCLI"),
    QStringLiteral("f.ENFCLI"), QStringLiteral("f.NRFCLI"), QStringLiteral("f.RFFCLI"),
    QStringLiteral("f.BAFCLI"), QStringLiteral("f.CIFCLI"), QStringLiteral("f.UFFCLI"),
    QStringLiteral("f.CEFCLI"), QStringLiteral("f.ID_FINUFF"), QStringLiteral("cf.SIGNFE as SIGCOB"),
    QStringLiteral("cf.NOMCIE as CIDCOB"), QStringLiteral("f.TENCLI"), QStringLiteral("f.ENDCLI"),
    QStringLiteral("f.NUMCLI"), QStringLiteral("f.REFCLI"), QStringLiteral("f.BAICLI"),
    QStringLiteral("f.CIDCLI"), QStringLiteral("f.UFECLI"), QStringLiteral("f.CEPCLI"),
    QStringLiteral("f.ID_FINUFE as UFENT"), QStringLiteral("ci.SIGNFE as SIGENT"),
    QStringLiteral("ci.NOMCIE as CIDENT"), QStringLiteral("f.CGECLI"), QStringLiteral("f.BASICM"),
    QStringLiteral("f.TOTICM"), QStringLiteral("f.BASSUB"), QStringLiteral("f.TOTSUB"),
    QStringLiteral("f.TOTDEV"), QStringLiteral("f.TOTFRT"), QStringLiteral("f.TOTSEG"),
    QStringLiteral("f.TOTDSR"), QStringLiteral("f.TOTIPI"), QStringLiteral("f.TOTPIS"),
    QStringLiteral("f.TOTCOF"), QStringLiteral("f.TOTDES"), QStringLiteral("f.TOTGER"),
    QStringLiteral("f.TIPFRT"), QStringLiteral("f.CGCTRA"), QStringLiteral("f.NOMTRA"),
    QStringLiteral("f.INSTRA"), QStringLiteral("f.TENTRA"), QStringLiteral("f.ENDTRA"),
    QStringLiteral("COALESCE(ct.NOMCIE, f.CIDTRA) as CIDTRA"), QStringLiteral("f.UFETRA"),
    QStringLiteral("f.ALTVOL"), QStringLiteral("f.ESPDEV"), QStringLiteral("f.MARDEV"),
    QStringLiteral("f.INFLIQ"), QStringLiteral("f.INFBRT"), QStringLiteral("f.NRODEV"),
    QStringLiteral("f.OB1DEV"), QStringLiteral("f.OB2DEV"), QStringLiteral("f.OB3DEV"), QStringLiteral("f.OB4DEV"),
    QStringLiteral("f.OB5DEV"), QStringLiteral("f.OB6DEV"), QStringLiteral("f.OB7DEV"), QStringLiteral("f.OB8DEV")});

// Every item; its product's codes and printed text by group, subgroup and code.
const Colunas kItensDevolucao({
    QStringLiteral("p.NRODV2"), QStringLiteral("p.SEQDV2"), QStringLiteral("p.CODCLP"), QStringLiteral("p.CODGRU"),
    QStringLiteral("p.CODSUB"), QStringLiteral("p.CODPRO"), QStringLiteral("p.REFDV2"),
    QStringLiteral("p.DESDV2"), QStringLiteral("p.OBSDV2"), QStringLiteral("p.CLSIPI"),
    QStringLiteral("p.CODCFO"), QStringLiteral("p.CODST1"), QStringLiteral("p.CODST2"),
    QStringLiteral("p.CODUND"), QStringLiteral("p.ULTQTD"),
    // The unit value as the request takes it; a return registered without it, its net unit value.
    QStringLiteral("COALESCE(NULLIF(p.VLUDV2, 0), p.VLQDV2) as VLUDV2"),
    QStringLiteral("p.TOTDV2"), QStringLiteral("p.ICMDV2"), QStringLiteral("p.REDICM"),
    QStringLiteral("p.BASICM"), QStringLiteral("p.TOTICM"), QStringLiteral("p.IPIDV2"),
    QStringLiteral("p.TRBIPI"), QStringLiteral("p.BASIPI"), QStringLiteral("p.TOTIPI"),
    QStringLiteral("p.ICMSUB"), QStringLiteral("p.MRGSUB"), QStringLiteral("p.BASSUB"),
    QStringLiteral("p.TOTSUB"), QStringLiteral("p.TOTDSR"), QStringLiteral("p.CSTPIS"),
    QStringLiteral("p.CSTCOF"), QStringLiteral("p.ALIQPIS"), QStringLiteral("p.ALIQCOF"),
    QStringLiteral("COALESCE(p.TOTFRT, 0.0) as TOTFRT"), QStringLiteral("p.TOTPIS"), QStringLiteral("p.TOTCOF"),
    QStringLiteral("(select first 1 r.CBAPRO from EstPro r where r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
                   " and r.CODPRO = p.CODPRO) as CBAPRO"),
    QStringLiteral("(select first 1 r.CBAEMB from EstPro r where r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
                   " and r.CODPRO = p.CODPRO) as CBAEMB"),
    QStringLiteral("(select first 1 r.DESIMP from EstPro r where r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
                   " and r.CODPRO = p.CODPRO) as DESIMP")});

/// The note's freight, insurance or other expenses over its items, when the items' own do not
/// add up to the note's: in proportion to the items' totals, the cents left over on the last
/// item, so that the items always add up to the note.
void rateia(QVector<ItemPedido> &itens, Decimal ItemPedido::*campo, const Decimal &doNota)
{
    if (itens.isEmpty())
        return;
    Decimal soma, base;
    for (const ItemPedido &i : itens) {
        soma += i.*campo;
        base += i.total;
    }
    if (soma == doNota)
        return;
    Decimal resto = doNota;
    for (qsizetype k = 0; k < itens.size(); ++k) {
        ItemPedido &i = itens[k];
        if (k == itens.size() - 1) {
            i.*campo = resto;
            break;
        }
        const Decimal parte = base == Decimal(0) ? Decimal(0) : doNota.multiplied(i.total, 6).divided(base, 2);
        i.*campo = parte;
        resto -= parte;
    }
}

} // namespace

std::optional<NotaPedido> leNotaPedidoDevolucao(const ChaveNota &chave)
{
    TransactionScope transacao;
    const QVariantMap p = parametrosDevolucao(chave);
    QSqlQuery q = le(QStringLiteral("select ") + kCabecalhoDevolucao.lista() + cabecalhoDe("FatDev")
                         + kOndeDevolucao.arg(QStringLiteral("f")),
                     p);
    if (!q.next()) {
        transacao.commit();
        return std::nullopt;
    }
    const Linha r(q, kCabecalhoDevolucao);
    NotaPedido n;
    n.familia = FamiliaPedido::Devolucao;
    n.codEmp = chave.codEmp;
    n.dteRes = chave.dteRes;
    n.numRes = chave.numRes;
    n.seqLib = chave.seqLib;
    n.seqFat = chave.seqFat;
    n.numero = r.i("NRONFS");
    n.emissao = r.data("DTEDEV");
    n.chave = r.t("SEQNFE");
    n.lote = r.l("LOTNFE");
    n.naturezaOperacao = r.t("DESNAT");
    n.cfop = r.t("CODCF1");
    n.integraFinanceiro = r.t("INTFIN");
    n.inscricaoSubstituto = r.t("INSSUB");
    n.trbPis = r.t("TRBPIS");
    n.trbCofins = r.t("TRBCOF");
    n.saida = r.t("TIPPFA").trimmed() == QLatin1String("Saida");

    emitenteEDestinatario(n, r);

    n.basIcms = r.d("BASICM");
    n.totIcms = r.d("TOTICM");
    n.basSub = r.d("BASSUB");
    n.totSub = r.d("TOTSUB");
    n.totProdutos = r.d("TOTDEV");
    n.frete = r.d("TOTFRT");
    n.seguro = r.d("TOTSEG");
    n.desconto = r.d("TOTDSR");
    n.totIpi = r.d("TOTIPI");
    n.totPis = r.d("TOTPIS");
    n.totCofins = r.d("TOTCOF");
    n.outras = r.d("TOTDES");
    n.totNota = r.d("TOTGER");

    n.tipoFrete = r.t("TIPFRT").trimmed();
    n.cnpjTransportadora = r.t("CGCTRA");
    n.nomeTransportadora = r.t("NOMTRA");
    n.inscricaoTransportadora = r.t("INSTRA");
    n.tipoLogradouroTransportadora = r.t("TENTRA");
    n.logradouroTransportadora = r.t("ENDTRA");
    n.municipioTransportadora = r.t("CIDTRA");
    n.ufTransportadora = r.t("UFETRA");
    n.volumes = r.l("ALTVOL");
    n.especie = r.t("ESPDEV");
    n.marca = r.t("MARDEV");
    n.pesoLiquido = r.d("INFLIQ");
    n.pesoBruto = r.d("INFBRT");
    n.numeracao = r.t("NRODEV");
    static const char *const obs[8] = {"OB1DEV", "OB2DEV", "OB3DEV", "OB4DEV", "OB5DEV", "OB6DEV", "OB7DEV", "OB8DEV"};
    for (int k = 0; k < 8; ++k)
        n.observacoes[k] = r.t(obs[k]);

    // The IPI situation every item carries: the note's own, else by its direction and IPI.
    QString situacaoIpi;
    if (r.i("ID_ESTSIP") >= 1)
        situacaoIpi = r.t("SIPNFE").trimmed();
    else if (!n.saida)
        situacaoIpi = QStringLiteral("49");
    else
        situacaoIpi = n.totIpi > Decimal() ? QStringLiteral("50") : QStringLiteral("99");

    QSqlQuery qi = le(QStringLiteral("select ") + kItensDevolucao.lista() + QStringLiteral(" from FatDv2 p")
                          + kOndeDevolucao.arg(QStringLiteral("p")) + QStringLiteral(" order by p.NRODV2, p.SEQDV2"),
                      p);
    while (qi.next()) {
        const Linha x(qi, kItensDevolucao);
        ItemPedido i;
        i.numero = x.i("NRODV2");
        i.seqPe2 = x.i("SEQDV2");
        i.codClp = x.t("CODCLP");
        i.codGru = x.t("CODGRU");
        i.codSub = x.t("CODSUB");
        i.codPro = x.t("CODPRO");
        i.referencia = x.t("REFDV2");
        i.eanEmbalagem = x.t("CBAEMB");
        i.eanProduto = x.t("CBAPRO");
        i.textoImpressao = x.t("DESIMP");
        i.descricao = x.t("DESDV2");
        i.observacao = x.t("OBSDV2");
        i.ncm = x.t("CLSIPI");
        i.cfop = x.t("CODCFO");
        i.origem = x.t("CODST1");
        i.situacao = x.t("CODST2");
        i.unidade = x.t("CODUND");
        i.quantidade = x.d("ULTQTD");
        i.valorUnitario = x.d("VLUDV2");
        i.total = x.d("TOTDV2");
        i.aliqIcms = x.d("ICMDV2");
        i.redIcms = x.d("REDICM");
        i.basIcms = x.d("BASICM");
        i.totIcms = x.d("TOTICM");
        i.aliqIpi = x.d("IPIDV2");
        i.trbIpi = x.t("TRBIPI");
        i.basIpi = x.d("BASIPI");
        i.totIpi = x.d("TOTIPI");
        i.cstIpi = situacaoIpi;
        i.aliqSub = x.d("ICMSUB");
        i.margemSub = x.d("MRGSUB");
        i.basSub = x.d("BASSUB");
        i.totSub = x.d("TOTSUB");
        i.frete = x.d("TOTFRT");
        i.desconto = x.d("TOTDSR");
        i.cstPis = x.t("CSTPIS");
        i.cstCofins = x.t("CSTCOF");
        // PIS and COFINS are taken on the item's total less its discount.
        i.basPis = i.total - i.desconto;
        i.basCofins = i.basPis;
        i.aliqPis = x.d("ALIQPIS");
        i.aliqCofins = x.d("ALIQCOF");
        i.totPis = x.d("TOTPIS");
        i.totCofins = x.d("TOTCOF");
        n.itens.append(i);
    }
    // The items keep no share of the return's insurance and other expenses: the note's go over
    // them, so that the items add up to the note as the NF-e requires.
    rateia(n.itens, &ItemPedido::frete, n.frete);
    rateia(n.itens, &ItemPedido::seguro, n.seguro);
    rateia(n.itens, &ItemPedido::outras, n.outras);
    transacao.commit();
    return n;
}

namespace {

const Colunas kCabecalhoRma({
    QStringLiteral("f.NRONFS"), QStringLiteral("f.DTENFS"), QStringLiteral("f.SEQNFE"), QStringLiteral("f.LOTNFE"),
    QStringLiteral("f.DESNAT"), QStringLiteral("f.CODCF1"), QStringLiteral("f.INTFIN"), QStringLiteral("f.TIPPFA"),
    QStringLiteral("f.ID_ESTSIP"), QStringLiteral("sip.SIGNFE as SIGSIP"), QStringLiteral("f.NFEPIS"),
    QStringLiteral("f.NFECOF"), QStringLiteral("f.TRBPIS"), QStringLiteral("f.TRBCOF"), QStringLiteral("f.PERPIS"),
    QStringLiteral("f.PERCOF"), QStringLiteral("f.INSSUB"),
    QStringLiteral("e.SIGUFE"), QStringLiteral("e.CGCEMP"), QStringLiteral("e.NOMEMP"),
    QStringLiteral("e.APEEMP"), QStringLiteral("e.TENEMP"), QStringLiteral("e.ENDEMP"),
    QStringLiteral("e.NUMEMP"), QStringLiteral("e.REFEMP"), QStringLiteral("e.BAIEMP"),
    QStringLiteral("e.ID_FINUFE"), QStringLiteral("ce.SIGNFE as SIGEMP"), QStringLiteral("ce.NOMCIE as CIDEMP"),
    QStringLiteral("e.CEPEMP"), QStringLiteral("e.ID_FINPAI"), QStringLiteral("pe.NOMPAI as PAIEMP"),
    QStringLiteral("e.PRTEMP"), QStringLiteral("e.FONEMP"), QStringLiteral("e.INSEMP"), QStringLiteral("e.TIPEMP"),
    // The recipient is the supplier.
    QStringLiteral("f.CODFOR"), QStringLiteral("c.NOMFOR"), QStringLiteral("c.CGCFOR"), QStringLiteral("c.INSFOR"),
    QStringLiteral("c.PRTFOR as PTRFOR"), QStringLiteral("c.FONFOR"), QStringLiteral("c.EMAFOR"),
    QStringLiteral("c.ID_FINPAI as PAIFOR"), QStringLiteral("pc.NOMPAI as NOMPAIFOR"),
    QStringLiteral("f.TEFFOR"), QStringLiteral("f.ENFFOR"), QStringLiteral("f.NRFFOR"), QStringLiteral("f.RFFFOR"),
    QStringLiteral("f.BAFFOR"), QStringLiteral("f.CIFFOR"), QStringLiteral("f.UFFFOR"), QStringLiteral("f.CEFFOR"),
    QStringLiteral("f.ID_FINUFF"), QStringLiteral("cf.SIGNFE as SIGCOB"), QStringLiteral("cf.NOMCIE as CIDCOB"),
    QStringLiteral("f.TENFOR"), QStringLiteral("f.ENDFOR"), QStringLiteral("f.NUMFOR"), QStringLiteral("f.REFFOR"),
    QStringLiteral("f.BAIFOR"), QStringLiteral("f.CIDFOR"), QStringLiteral("f.UFEFOR"), QStringLiteral("f.CEPFOR"),
    QStringLiteral("f.ID_FINUFE as UFENT"), QStringLiteral("ci.SIGNFE as SIGENT"), QStringLiteral("ci.NOMCIE as CIDENT"),
    QStringLiteral("f.CGEFOR"),
    QStringLiteral("f.BASICM"), QStringLiteral("f.TOTICM"), QStringLiteral("f.BASSUB"), QStringLiteral("f.TOTSUB"),
    QStringLiteral("f.TOTITE"), QStringLiteral("f.TOTFRT"), QStringLiteral("f.TOTSEG"), QStringLiteral("f.TOTDES"),
    QStringLiteral("f.TOTIPI"), QStringLiteral("f.TOTPIS"), QStringLiteral("f.TOTCOF"), QStringLiteral("f.TOTGER"),
    QStringLiteral("f.TIPFRT"), QStringLiteral("f.CGCTRA"), QStringLiteral("f.NOMTRA"), QStringLiteral("f.INSTRA"),
    QStringLiteral("f.TENTRA"), QStringLiteral("f.ENDTRA"), QStringLiteral("ct.NOMCIE as CIDTRA"),
    QStringLiteral("f.UFETRA"), QStringLiteral("f.ALTVOL"), QStringLiteral("f.ESPNFS"), QStringLiteral("f.MARNFS"),
    QStringLiteral("f.INFLIQ"), QStringLiteral("f.INFBRT"), QStringLiteral("f.NUMNFS"),
    QStringLiteral("f.OB1NFS"), QStringLiteral("f.OB2NFS"), QStringLiteral("f.OB3NFS"), QStringLiteral("f.OB4NFS"),
    QStringLiteral("f.OB5NFS"), QStringLiteral("f.OB6NFS"), QStringLiteral("f.OB7NFS"), QStringLiteral("f.OB8NFS")});
const QString kCabecalhoRmaDe = QStringLiteral(
    " from CmpNfs f"
    " left join GerEmp e on e.CODEMP = f.CODEMP"
    " left join FinCie ce on ce.ID_FINCIE = e.ID_FINCIE"
    " left join FinPai pe on pe.ID_FINPAI = e.ID_FINPAI"
    " left join FinFor c on c.CODFOR = f.CODFOR"
    " left join FinPai pc on pc.ID_FINPAI = c.ID_FINPAI"
    " left join FinCie cf on cf.ID_FINCIE = f.ID_FINCIF"
    " left join FinCie ci on ci.ID_FINCIE = f.ID_FINCIE"
    " left join FinCie ct on ct.ID_FINCIE = f.ID_TRACIE"
    " left join EstSip sip on sip.ID_ESTSIP = f.ID_ESTSIP");
const QString kOndeRma = QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTENFS = :DteNfs and %1.SEQNFS = :SeqNfs");

// The barcodes by the product's group, subgroup and code; the printed text by the whole code.
const Colunas kItensRma({
    QStringLiteral("p.NRONF2"), QStringLiteral("p.SEQNF2"), QStringLiteral("p.CODCLP"), QStringLiteral("p.CODGRU"),
    QStringLiteral("p.CODSUB"), QStringLiteral("p.CODPRO"), QStringLiteral("p.REFNF2"), QStringLiteral("p.DESNF2"),
    QStringLiteral("p.OBSNF2"), QStringLiteral("p.CLSIPI"), QStringLiteral("p.CODCFO"), QStringLiteral("p.CODST1"),
    QStringLiteral("p.CODST2"), QStringLiteral("p.CODUND"), QStringLiteral("p.QTPNF2"), QStringLiteral("p.VLUNF2"),
    QStringLiteral("p.TOTITE"), QStringLiteral("p.TOTNF2"), QStringLiteral("p.ICMNF2"), QStringLiteral("p.REDICM"),
    QStringLiteral("p.BASICM"), QStringLiteral("p.TOTICM"), QStringLiteral("p.IPINF2"), QStringLiteral("p.TRBIPI"),
    QStringLiteral("p.BASIPI"), QStringLiteral("p.TOTIPI"), QStringLiteral("p.ICMSUB"), QStringLiteral("p.MRGSUB"),
    QStringLiteral("p.BASSUB"), QStringLiteral("p.TOTSUB"), QStringLiteral("p.TOTFRT"), QStringLiteral("p.TOTSEG"),
    QStringLiteral("p.TOTDES"), QStringLiteral("p.TOTPIS"), QStringLiteral("p.TOTCOF"),
    QStringLiteral("(select first 1 b.CBAPRO from EstPro b where b.CODGRU = p.CODGRU and b.CODSUB = p.CODSUB"
                   " and b.CODPRO = p.CODPRO order by b.CODCLP) as CBAPRO"),
    QStringLiteral("(select first 1 b.CBAEMB from EstPro b where b.CODGRU = p.CODGRU and b.CODSUB = p.CODSUB"
                   " and b.CODPRO = p.CODPRO order by b.CODCLP) as CBAEMB"),
    QStringLiteral("r.DESIMP")});
const QString kItensRmaDe = QStringLiteral(
    " from CmpNf2 p left join EstPro r on r.CODCLP = p.CODCLP and r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
    " and r.CODPRO = p.CODPRO");


} // namespace

std::optional<NotaPedido> leNotaPedidoRma(const ChaveNota &chave)
{
    TransactionScope transacao;
    const QVariantMap p{{QStringLiteral("CodEmp"), chave.codEmp},
                        {QStringLiteral("DteNfs"), chave.dteRes},
                        {QStringLiteral("SeqNfs"), chave.numRes}};
    QSqlQuery q = le(QStringLiteral("select ") + kCabecalhoRma.lista() + kCabecalhoRmaDe + kOndeRma.arg(QStringLiteral("f")), p);
    if (!q.next()) {
        transacao.commit();
        return std::nullopt;
    }
    const Linha r(q, kCabecalhoRma);
    NotaPedido n;
    n.familia = FamiliaPedido::Rma;
    n.codEmp = chave.codEmp;
    n.dteRes = chave.dteRes;
    n.numRes = chave.numRes;
    n.numero = r.i("NRONFS");
    n.emissao = r.data("DTENFS");
    n.chave = r.t("SEQNFE");
    n.lote = r.l("LOTNFE");
    n.naturezaOperacao = r.t("DESNAT");
    n.cfop = r.t("CODCF1");
    n.integraFinanceiro = r.t("INTFIN");
    n.inscricaoSubstituto = r.t("INSSUB");
    n.saida = r.t("TIPPFA").trimmed() == QLatin1String("Saida");
    n.trbPis = r.t("TRBPIS");
    n.trbCofins = r.t("TRBCOF");

    emitente(n, r);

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

    n.basIcms = r.d("BASICM");
    n.totIcms = r.d("TOTICM");
    n.basSub = r.d("BASSUB");
    n.totSub = r.d("TOTSUB");
    n.totProdutos = r.d("TOTITE");
    n.frete = r.d("TOTFRT");
    n.seguro = r.d("TOTSEG");
    // TOTDES adds to the note's total (CMP_TOTAIS): the NF-e's other expenses, not a discount.
    n.outras = r.d("TOTDES");
    n.totIpi = r.d("TOTIPI");
    n.totPis = r.d("TOTPIS");
    n.totCofins = r.d("TOTCOF");
    n.totNota = r.d("TOTGER");

    const QString frete = r.t("TIPFRT").trimmed();
    if (frete.size() == 1 && frete.at(0).isDigit())
        n.modalidadeFrete = frete.toInt();
    n.cnpjTransportadora = r.t("CGCTRA");
    n.nomeTransportadora = r.t("NOMTRA");
    n.inscricaoTransportadora = r.t("INSTRA");
    n.tipoLogradouroTransportadora = r.t("TENTRA");
    n.logradouroTransportadora = r.t("ENDTRA");
    n.municipioTransportadora = r.t("CIDTRA");
    n.ufTransportadora = r.t("UFETRA");
    n.volumes = r.l("ALTVOL");
    n.especie = r.t("ESPNFS");
    n.marca = r.t("MARNFS");
    n.pesoLiquido = r.d("INFLIQ");
    n.pesoBruto = r.d("INFBRT");
    n.numeracao = r.t("NUMNFS");
    static const char *const obs[8] = {"OB1NFS", "OB2NFS", "OB3NFS", "OB4NFS", "OB5NFS", "OB6NFS", "OB7NFS", "OB8NFS"};
    for (int k = 0; k < 8; ++k)
        n.observacoes[k] = r.t(obs[k]);

    // The note's tax situations, the same on every item: IPI by the note's id (or by its
    // direction and IPI), PIS and COFINS as the note keeps their codes.
    QString cstIpi;
    if (r.i("ID_ESTSIP") >= 1)
        cstIpi = r.t("SIGSIP").trimmed();
    else if (r.t("TIPPFA").trimmed() != QLatin1String("Saida"))
        cstIpi = QStringLiteral("49");
    else
        cstIpi = r.d("TOTIPI") > Decimal(0) ? QStringLiteral("50") : QStringLiteral("99");
    const QString cstPis = SoNumeros(r.t("NFEPIS").trimmed());
    const QString cstCofins = SoNumeros(r.t("NFECOF").trimmed());
    const Decimal perPis = r.d("PERPIS");
    const Decimal perCofins = r.d("PERCOF");

    QSqlQuery qi = le(QStringLiteral("select ") + kItensRma.lista() + kItensRmaDe + kOndeRma.arg(QStringLiteral("p"))
                          + QStringLiteral(" order by p.NRONF2, p.SEQNF2"),
                      p);
    while (qi.next()) {
        const Linha x(qi, kItensRma);
        ItemPedido i;
        i.numero = x.i("NRONF2");
        i.seqPe2 = x.i("SEQNF2");
        i.codClp = x.t("CODCLP");
        i.codGru = x.t("CODGRU");
        i.codSub = x.t("CODSUB");
        i.codPro = x.t("CODPRO");
        i.referencia = x.t("REFNF2");
        i.eanEmbalagem = x.t("CBAEMB");
        i.eanProduto = x.t("CBAPRO");
        i.textoImpressao = x.t("DESIMP");
        i.descricao = x.t("DESNF2");
        i.observacao = x.t("OBSNF2");
        i.ncm = x.t("CLSIPI");
        i.cfop = x.t("CODCFO");
        i.origem = x.t("CODST1");
        i.situacao = x.t("CODST2");
        i.unidade = x.t("CODUND");
        i.quantidade = x.d("QTPNF2");
        i.valorUnitario = x.d("VLUNF2");
        i.total = x.d("TOTITE");
        i.aliqIcms = x.d("ICMNF2");
        i.redIcms = x.d("REDICM");
        i.basIcms = x.d("BASICM");
        i.totIcms = x.d("TOTICM");
        i.aliqIpi = x.d("IPINF2");
        i.trbIpi = x.t("TRBIPI");
        i.basIpi = x.d("BASIPI");
        i.totIpi = x.d("TOTIPI");
        i.cstIpi = cstIpi;
        i.aliqSub = x.d("ICMSUB");
        i.margemSub = x.d("MRGSUB");
        i.basSub = x.d("BASSUB");
        i.totSub = x.d("TOTSUB");
        i.frete = x.d("TOTFRT");
        i.seguro = x.d("TOTSEG");
        i.outras = x.d("TOTDES");
        i.cstPis = cstPis;
        i.cstCofins = cstCofins;
        // The PIS and COFINS base: the item's total less its other expenses.
        i.basPis = x.d("TOTNF2") - i.outras;
        i.basCofins = i.basPis;
        i.aliqPis = perPis;
        i.aliqCofins = perCofins;
        i.totPis = x.d("TOTPIS");
        i.totCofins = x.d("TOTCOF");
        n.itens.append(i);
    }
    rateia(n.itens, &ItemPedido::frete, n.frete);
    rateia(n.itens, &ItemPedido::seguro, n.seguro);
    rateia(n.itens, &ItemPedido::outras, n.outras);
    transacao.commit();
    return n;
}

ConfiguracaoPedido leConfiguracaoPedido()
{
    ConfiguracaoPedido c;
    QSqlQuery q = le(QStringLiteral("select first 1 IMPREF, SUPRIMIR_ZEROS, FLGDIFAL from FatPar"));
    if (q.next()) {
        c.impRef = Database::cleaned(q.value(0)).toString().trimmed() == QLatin1String("Sim");
        bool ok = false;
        const int z = Database::cleaned(q.value(1)).toString().trimmed().toInt(&ok);
        c.suprimirZeros = ok ? z : 0;
        c.flgDifal = Database::cleaned(q.value(2)).toString();
    }
    c.ambiente = ambienteNFe();
    return c;
}

QString ambienteNFe()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    return QString::number(ambienteDoTexto(ini.readString(kSecaoWebService, kAmbiente)));
}

} // namespace nfe
