#include "nfe/PedidoBanco.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace nfe {

namespace {

QVariantMap parametros(const ChavePedido &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp},
            {QStringLiteral("DteRes"), c.dteRes},
            {QStringLiteral("NumRes"), c.numRes},
            {QStringLiteral("SeqLib"), c.seqLib},
            {QStringLiteral("SeqFat"), c.seqFat}};
}

const QString kOnde = QStringLiteral(" where %1.CODEMP = :CodEmp and %1.DTERES = :DteRes and %1.NUMRES = :NumRes"
                                     " and %1.SEQLIB = :SeqLib and %1.SEQFAT = :SeqFat");

/// Reads the columns of a row by name.
class Linha
{
public:
    explicit Linha(const QSqlQuery &q) : m_q(q), m_r(q.record()) {}
    QString t(const char *coluna) const { return Database::cleaned(v(coluna)).toString(); }
    int i(const char *coluna) const { return v(coluna).toInt(); }
    qint64 l(const char *coluna) const { return v(coluna).toLongLong(); }
    Decimal d(const char *coluna) const { return Decimal::fromVariant(v(coluna)).value_or(Decimal()); }
    QDate data(const char *coluna) const { return v(coluna).toDate(); }
    bool nulo(const char *coluna) const { return v(coluna).isNull(); }
    QVariant v(const char *coluna) const
    {
        const int k = m_r.indexOf(QLatin1String(coluna));
        Q_ASSERT_X(k >= 0, "Linha", coluna);
        return m_q.value(k);
    }

private:
    const QSqlQuery &m_q;
    QSqlRecord m_r;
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

const QString kCabecalho = QStringLiteral(
    "select f.NRONFS, f.DTEFAT, f.SEQNFE, f.LOTNFE, f.DESNAT, f.CODCF1, f.INTFIN, f.INDIC_CF, f.INDIC_PRESENCA,"
    " f.INSSUB, f.TRBPIS, f.TRBCOF,"
    " e.SIGUFE, e.CGCEMP, e.NOMEMP, e.APEEMP, e.TENEMP, e.ENDEMP, e.NUMEMP, e.REFEMP, e.BAIEMP, e.ID_FINUFE,"
    " ce.SIGNFE as SIGEMP, ce.NOMCIE as CIDEMP, e.CEPEMP, e.ID_FINPAI, pe.NOMPAI as PAIEMP, e.PRTEMP, e.FONEMP,"
    " e.INSEMP, e.TIPEMP,"
    " c.CGCCLI, c.NOMCLI, c.ID_FINPAI as PAICLI, pc.NOMPAI as NOMPAICLI, c.PT1CLI, c.FO1CLI, c.INSCLI, c.NROSUF,"
    " c.INDIC_ESTRANGEIRO, c.INDIC_IE, c.INSC_MUNICIPAL, c.EMAIL_INTERNO_XML,"
    " f.TEFCLI, f.ENFCLI, f.NRFCLI, f.RFFCLI, f.BAFCLI, f.CIFCLI, f.UFFCLI, f.CEFCLI, f.ID_FINUFF,"
    " cf.SIGNFE as SIGCOB, cf.NOMCIE as CIDCOB,"
    " f.TENCLI, f.ENDCLI, f.NUMCLI, f.REFCLI, f.BAICLI, f.CIDCLI, f.UFECLI, f.CEPCLI, f.ID_FINUFE as UFENT,"
    " ci.SIGNFE as SIGENT, ci.NOMCIE as CIDENT, f.CGECLI,"
    " f.BASICM, f.TOTICM, f.BASSUB, f.TOTSUB, f.TOTFAT, f.TOTFRT, f.TOTSEG, f.TOTDSR, f.TOTDESCINC, f.TOTIPI,"
    " f.TOTPIS, f.TOTCOF, f.TOTOUTDESP, f.TOTGER, f.TOTIBPT, f.TOTDESONERADO, f.TOT_FCPUFDEST, f.TOT_ICMSUFDEST,"
    " f.TOT_ICMSUFREMET,"
    " f.ID_FRETE, f.CGCTRA, f.NOMTRA, f.INSTRA, f.TENTRA, f.ENDTRA, f.NUMTRA, ct.NOMCIE as CIDTRA, f.UFETRA,"
    " f.ALTVOL, f.ESPFAT, f.MARFAT, f.INFLIQ, f.INFBRT, f.NROFAT, f.PLCTRA, f.UFEPLC, f.UFEMB, f.LOCEMB,"
    " f.OBSFAT, f.OB1FAT, f.OB2FAT, f.OB3FAT, f.OB4FAT, f.OB5FAT, f.OB6FAT, f.OB7FAT, f.OB8FAT"
    " from FatPed f"
    " left join GerEmp e on e.CODEMP = f.CODEMP"
    " left join FinCie ce on ce.ID_FINCIE = e.ID_FINCIE"
    " left join FinPai pe on pe.ID_FINPAI = e.ID_FINPAI"
    " left join FinCli c on c.CODCLI = f.CODCLI"
    " left join FinPai pc on pc.ID_FINPAI = c.ID_FINPAI"
    " left join FinCie cf on cf.ID_FINCIE = f.ID_FINCIF"
    " left join FinCie ci on ci.ID_FINCIE = f.ID_FINCIE"
    " left join FinCie ct on ct.ID_FINCIE = f.ID_TRACIE");

// Every item, its product's NF-e codes when the product exists; the PIS and COFINS base and
// rate of the paper road where the NF-e columns are empty.
const QString kItens = QStringLiteral(
    "select p.NROPE2, p.CODCLP, p.CODGRU, p.CODSUB, p.CODPRO, p.REFPE2, p.DESPE2, p.OBSPE2, p.CLSIPI, p.CODCFO,"
    " p.CODST1, p.CODST2, p.CODUND, p.QTPPE2, p.VLQPE2, p.TOTPE2, p.ICMPE2, p.REDICM, p.BASICM, p.TOTICM,"
    " p.IPIPE2, p.CSTIPI, p.TRBIPI, p.BASIPI, p.TOTIPI, p.ICMSUB, p.MRGSUB, p.BASSUB, p.TOTSUB, p.TOTDSR,"
    " p.VFRPE2, p.VSEPE2, p.VDAPE2, p.TOTDESCINC, p.CSTPIS, coalesce(p.BASPIS, p.LIQPE2) as BASPIS,"
    " coalesce(p.ALIQPIS, (select first 1 PERPIS from FatPar)) as ALIQPIS, p.TOTPIS, p.CSTCOF,"
    " coalesce(p.BASCOF, p.LIQPE2) as BASCOF, coalesce(p.ALIQCOF, (select first 1 PERCOF from FatPar)) as ALIQCOF,"
    " p.TOTCOF, p.TOTIBPT, p.TOTDESONERADO, p.CODDESONERACAO, p.CEST, p.BAS_UFDEST, p.ALIQ_FCPUFDEST,"
    " p.ALIQ_ICMSUFDEST, p.ALIQ_ICMSINTER, p.ALIQ_ICMSINTERPART, p.TOT_FCPUFDEST, p.TOT_ICMSUFDEST,"
    " p.TOT_ICMSUFREMET, p.ALIQ_CRED_SN, p.VLR_CRED_SN, p.NUMPEDCOMPRA, p.NUMITEMCOMPRA,"
    " r.CODPRO as PRODUTO, r.CBAPRO, r.CBAEMB, r.CODANP, r.DESCANP, r.CODIF, r.FCI"
    " from FatPe2 p"
    " left join EstPro r on r.CODCLP = p.CODCLP and r.CODGRU = p.CODGRU and r.CODSUB = p.CODSUB"
    " and r.CODPRO = p.CODPRO");

QVector<LotePedido> lotes(const QString &tabela, const ChavePedido &chave)
{
    QSqlQuery q = Database::exec(QStringLiteral("select CODCLP, CODGRU, CODSUB, CODPRO, NLOTE, QLOTE, DFAB, DVAL, VPMC"
                                                " from ") + tabela + QStringLiteral(" l") + kOnde.arg(QStringLiteral("l"))
                                     + QStringLiteral(" order by l.ID"),
                                 parametros(chave));
    QVector<LotePedido> r;
    while (q.next()) {
        const Linha x(q);
        r.append({x.t("CODCLP"), x.t("CODGRU"), x.t("CODSUB"), x.t("CODPRO"), x.t("NLOTE"), x.d("QLOTE"),
                  x.data("DFAB"), x.data("DVAL"), x.d("VPMC")});
    }
    return r;
}

} // namespace

std::optional<NotaPedido> leNotaPedido(const ChavePedido &chave)
{
    const QVariantMap p = parametros(chave);
    QSqlQuery q = Database::exec(kCabecalho + kOnde.arg(QStringLiteral("f")), p);
    if (!q.next())
        return std::nullopt;
    const Linha r(q);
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

    DestinatarioPedido &c = n.destinatario;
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

    QSqlQuery qi = Database::exec(kItens + kOnde.arg(QStringLiteral("p")) + QStringLiteral(" order by p.NROPE2, p.SEQPE2"), p);
    while (qi.next()) {
        const Linha x(qi);
        ItemPedido i;
        i.numero = x.i("NROPE2");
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
        i.frete = x.d("VFRPE2");
        i.seguro = x.d("VSEPE2");
        i.outras = x.d("VDAPE2");
        i.descontoIncondicional = x.d("TOTDESCINC");
        i.cstPis = x.t("CSTPIS");
        i.basPis = x.d("BASPIS");
        i.aliqPis = x.d("ALIQPIS");
        i.totPis = x.d("TOTPIS");
        i.cstCofins = x.t("CSTCOF");
        i.basCofins = x.d("BASCOF");
        i.aliqCofins = x.d("ALIQCOF");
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
    n.lotes = lotes(QStringLiteral("FATPED_LOTE"), chave);
    n.medicamentos = lotes(QStringLiteral("FATPED_MED"), chave);

    QSqlQuery qp = Database::exec(QStringLiteral("select NROPE3, PRAPE3, DTVPE3, VLPPE3 from FatPe3 f")
                                      + kOnde.arg(QStringLiteral("f")) + QStringLiteral(" order by f.NROPE3"),
                                  p);
    while (qp.next()) {
        const Linha x(qp);
        n.parcelas.append({x.i("NROPE3"), x.i("PRAPE3"), x.data("DTVPE3"), x.d("VLPPE3")});
    }
    return n;
}

ConfiguracaoPedido leConfiguracaoPedido()
{
    ConfiguracaoPedido c;
    QSqlQuery q = Database::exec(QStringLiteral("select first 1 IMPREF, SUPRIMIR_ZEROS, FLGDIFAL from FatPar"));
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
    const QString a = ini.readString(QStringLiteral("WebService"), QStringLiteral("Ambiente")).trimmed();
    return a.isEmpty() ? QStringLiteral("2") : a;
}

} // namespace nfe
