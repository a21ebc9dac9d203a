#include "sending/EnvioNotasNFe.h"

#include <QSqlQuery>

#include "nfe/PendentesEnvio.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace EnvioNotasNFe {

QString sqlSelecao()
{
    return QStringLiteral(
        " Select FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat, FatPed.QtiFat,"
        " FatPed.DteFat, FatPed.UfeFat, FatPed.NroNfs, FatPed.CodPfa, FatPed.TipPfa, FatPed.CodCf1, FatPed.CodCf2,"
        " FatPed.CodCli, FatPed.FlgSai, FatPed.FlgEnt, FatPed.TipFrt, FatPed.EspFat, FatPed.MarFat, FatPed.IntFin,"
        " FatPed.DesNat, FatPed.InsSub, FatPed.CodTra, FatPed.TraSda, FatPed.NomTra, FatPed.CgcTra, FatPed.InsTra,"
        " FatPed.TenTra, FatPed.EndTra, FatPed.RefTra, FatPed.NumTra, FatPed.BaiTra, FatPed.CidTra, FatPed.UfeTra,"
        " FatPed.CepTra, FatPed.NroFat, FatPed.PlcTra, FatPed.UfePlc, FatPed.TefCli, FatPed.EnfCli, FatPed.RffCli,"
        " FatPed.NrfCli, FatPed.BafCli, FatPed.CifCli, FatPed.UffCli, FatPed.CefCli, FatPed.TenCli, FatPed.EndCli,"
        " FatPed.RefCli, FatPed.NumCli, FatPed.BaiCli, FatPed.CidCli, FatPed.UfeCli, FatPed.CepCli, FatPed.CgeCli,"
        " FatPed.IneCli, FatPed.InfLiq, FatPed.InfBrt, FatPed.AltVol, FatPed.EnvNfe, FatPed.RetNfe, FatPed.FlgAtu,"
        " FatPed.Id_FinUff, FatPed.Id_FinCif, FatPed.Id_FinUfe, FatPed.Id_FinCie, FatPed.Id_TraUfe, FatPed.Id_TraCie,"
        " FatPed.TotFat, FatPed.TotFrt, FatPed.TotSeg, FatPed.TotDes, FatPed.TotIpi, FatPed.BasIcm, FatPed.TotIcm,"
        " FatPed.BasSub, FatPed.TotSub, FatPed.TotGer, FatPed.FlgImp, FatPed.FlgNfe, FatPed.EnvDpec, FatPed.UsuDpec,"
        " FatPed.JustDpec, FatPed.ProtDpec, FatPed.SitFat, FatPed.LocEmb, FatPed.UfEmb, FatPed.Id_Frete,"
        " FatPed.Libera_Resp, FatPed.TotOutDesp, FatPed.Indic_Presenca, FatPed.Indic_CF, FatPed.ObsFat,"
        " FatPed.Tot_FcpUfDest, FatPed.Tot_IcmsUfDest, FatPed.Tot_IcmsUfRemet, FatPed.SeqNfe, FatPed.Consulta_Nfe,"
        " FinCli.NomCli, FinCli.Em1Cli"
        " From FatPed LEFT JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli)");
}

QString sqlFiltro()
{
    return QStringLiteral(" Where FatPed.SitFat = 'Faturado'   and FatPed.FlgNFE = 'Sim'   and FatPed.EnvNFE = 'Nao'");
}

QString sqlOrdem() { return QStringLiteral(" Order by FatPed.NroNfs"); }

QString chave() { return QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT"); }

void preparaLista(Query &q, const QString &nroNfs)
{
    q.close();
    const QString n = nroNfs.trimmed();
    if (n.isEmpty()) {
        q.setSql(sqlSelecao() + sqlFiltro() + sqlOrdem());
    } else {
        bool ok = false;
        const qint64 v = n.toLongLong(&ok);
        q.setSql(sqlSelecao() + sqlFiltro() + QStringLiteral(" and FatPed.NroNfs = :NroNfs") + sqlOrdem());
        // Only digits reach the box; a number too long for a note matches nothing.
        q.setParam(QStringLiteral("NroNfs"), ok && v >= 0 && v <= 2147483647 ? int(v) : -1);
    }
    q.setKeyFields(chave());
    q.setUpdateTable(QStringLiteral("FatPed"));
}

QString sqlItens()
{
    return QStringLiteral(
        " Select FatPe2.CodEmp, FatPe2.DteRes, FatPe2.NumRes, FatPe2.SeqLib, FatPe2.SeqFat, FatPe2.SeqPe2,"
        " FatPe2.DesPe2, FatPe2.ObsPe2, FatPe2.QtpPe2, FatPe2.VlqPe2, FatPe2.IpiPe2, FatPe2.IcmPe2, FatPe2.TotPe2,"
        " FatPe2.TotIpi, FatPe2.CodCfo, FatPe2.CodSt1, FatPe2.CodSt2, FatPe2.ClsIpi, FatPe2.CodUnd, FatPe2.NroPe2,"
        " FatPe2.CodClp || '-' || FatPe2.CodGru || '.' || FatPe2.CodSub || '.' || FatPe2.CodPro as CodIte"
        " From FatPe2"
        " Where FatPe2.CodEmp = :CodEmp and FatPe2.DteRes = :DteRes and FatPe2.NumRes = :NumRes"
        " and FatPe2.SeqLib = :SeqLib and FatPe2.SeqFat = :SeqFat"
        " Order by FatPe2.NroPe2");
}

Contagem conta()
{
    const nfe::Pendentes p = nfe::pendentesEnvio();
    Contagem c;
    c.quantidade = p.quantidade;
    c.total = p.total;
    return c;
}

QString textoQuantidade(const Contagem &c)
{
    return QString::number(qMax(c.quantidade, 0)) + QStringLiteral(" Nota(s)");
}

QString textoTotal(const Contagem &c)
{
    if (c.quantidade <= 0)
        return QStringLiteral("0,00 ");
    return formatNumber(c.total, QStringLiteral("###,###,##0.00")) + QLatin1Char(' ');
}

bool envioPorServico()
{
    return Database::cleaned(Database::scalar(QStringLiteral("select first 1 ENVIO_SERVICO from FatPar")))
               .toString()
               .trimmed()
           == QLatin1String("S");
}

int idEstado(const QString &sigla)
{
    const QString s = sigla.trimmed().toUpper();
    if (s.isEmpty())
        return 0;
    return Database::scalar(QStringLiteral("select first 1 Id_FinUfe from FinUfe where upper(trim(SigUfe)) = :SigUfe"
                                           " order by Id_FinUfe"),
                            {{QStringLiteral("SigUfe"), s}})
        .toInt();
}

int idCidade(int idEstado, const QString &nome)
{
    const QString n = nome.trimmed();
    if (idEstado <= 0 || n.isEmpty())
        return 0;
    return Database::scalar(QStringLiteral("select first 1 Id_FinCie from FinCie where Id_FinUfe = :Ufe and NomCie = :Nome"
                                           " order by Id_FinCie"),
                            {{QStringLiteral("Ufe"), idEstado}, {QStringLiteral("Nome"), n}})
        .toInt();
}

QString textoCidade(const QString &nome, const QString &ibge)
{
    return nome.trimmed() + QStringLiteral(" IBGE: ") + ibge.trimmed();
}

QString textoCidade(int idCidade)
{
    QSqlQuery q = Database::exec(QStringLiteral("select NomCie, SigNfe from FinCie where Id_FinCie = :Id"),
                                 {{QStringLiteral("Id"), idCidade}});
    if (!q.next())
        return textoCidade(QString(), QString());
    return textoCidade(Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString());
}

QVariantMap transportadora(int codTra)
{
    static const char *const kColunas[] = {"NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "NUMTRA",
                                           "REFTRA", "BAITRA", "CIDTRA", "SIGUFE", "CEPTRA"};
    QSqlQuery q = Database::exec(QStringLiteral("select NomTra, CgcTra, InsTra, TenTra, EndTra, NumTra, RefTra, BaiTra,"
                                                " CidTra, SigUfe, CepTra from FinTra where CodTra = :CodTra"),
                                 {{QStringLiteral("CodTra"), codTra}});
    const bool achou = q.next();
    QVariantMap r;
    for (int i = 0; i < int(std::size(kColunas)); ++i) {
        const QString coluna = i == 9 ? QStringLiteral("UFETRA") : QString::fromLatin1(kColunas[i]);
        r.insert(coluna, achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString());
    }
    return r;
}

QString perguntaSemEntrega() { return QStringLiteral("Deseja realemnte emitir sem endereço de entrega."); }

std::optional<Falha> confereCompletude(const std::function<QVariant(const QString &)> &valor,
                                       const std::function<bool()> &semEntrega)
{
    auto vazio = [&](const char *c) { return valor(QLatin1String(c)).toString().trimmed().isEmpty(); };
    auto semId = [&](const char *c) { return valor(QLatin1String(c)).toInt() <= 0; };
    struct Regra
    {
        bool falhou;
        const char *texto;
        const char *controle;
    };
    auto primeira = [](std::initializer_list<Regra> regras) -> std::optional<Falha> {
        const QString prefixo = QStringLiteral("Campo de preenchimento obrigatório não informado. ");
        for (const Regra &r : regras)
            if (r.falhou)
                return Falha{prefixo + QString::fromUtf8(r.texto), QString::fromLatin1(r.controle)};
        return std::nullopt;
    };

    bool enderecoTransportadora = false;
    for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        enderecoTransportadora = enderecoTransportadora || !vazio(c);
    if (enderecoTransportadora) {
        if (auto f = primeira({{vazio("UFETRA"), "UF Transportadora.", "EdUfeTra"},
                               {semId("ID_TRAUFE"), "Cód. UF Transportadora.", "EdUfeTra"},
                               {semId("ID_TRACIE"), " Municipio Transportadora.", "EdId_TraCie"}}))
            return f;
    }
    if (auto f = primeira({{vazio("BAFCLI"), "Bairro do faturamento.", "EdBafCli"},
                           {vazio("CIFCLI"), "Município do faturamento.", "EdCifCli"},
                           {vazio("NRFCLI"), "Nro do endereço do faturamento.", "EdNrfCli"},
                           {semId("ID_FINUFF"), "Cód. UF do faturamento.", "EdUffCli"},
                           {semId("ID_FINCIF"), "Cód. Município do faturamento.", "EdId_FinCif"}}))
        return f;
    if (!vazio("CEPCLI"))
        return primeira({{vazio("BAICLI"), "Bairro de entrega.", "EdBaiCli"},
                         {vazio("CIDCLI"), "Município de entrega.", "EdCidCli"},
                         {vazio("NUMCLI"), "Nro do endereço de entrega.", "EdNumCli"},
                         {semId("ID_FINUFE"), "Cód. UF de entrega.", "EdId_FinUfe"},
                         {semId("ID_FINCIE"), "Cód. munucipio de entrega.", "EdId_FinCie"}});
    if (!semEntrega())
        return Falha{QStringLiteral("Campo de preenchimento obrigatório não informado. CEP de entrega."),
                     QStringLiteral("EdCepCli")};
    return std::nullopt;
}

}
