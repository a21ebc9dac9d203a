#include "sending/AcompanhamentoNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "sending/EmailNFe.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace AcompanhamentoNFe {

namespace {
/// " Where A = :A and B = :B ..." over the kind's key, and its values.
QString condicaoChave(const TipoNota &t, const Nota &n, QVariantMap &params)
{
    params.insert(t.parametrosChave(n.chave));
    return QStringLiteral(" Where ") + t.condicaoChave();
}

QString achaOuNomeia(const QString &pasta, const QString &nome)
{
    const QString achado = Paths::findNoCase(pasta, nome);
    return QFileInfo::exists(achado) ? achado : QDir(pasta).filePath(nome);
}
} // namespace

QString caminhoXml(const nfe::LocaisNFe &locais, int numero, const QString &chaveAcesso)
{
    return achaOuNomeia(locais.retorno, nfe::nomeXmlRetorno(numero, chaveAcesso));
}

nfe::ResultadoNFe consulta(const TipoNota &tipo, const Nota &nota, nfe::ProgramaNFe &programa)
{
    const nfe::LocaisNFe l = nfe::leLocais();
    if (!l.erro.isEmpty()) {
        nfe::ResultadoNFe r;
        r.situacao = nfe::Situacao::SemConfiguracao;
        r.mensagem = l.erro;
        return r;
    }
    for (const QString &antigo : {Paths::findNoCase(l.retorno, nfe::nomeConsulta(nota.numero)),
                                  Paths::findNoCase(l.leitura, nfe::nomePedido(nfe::Verbo::Consulta, nota.numero))})
        if (QFileInfo::exists(antigo) && !QFile::remove(antigo)) {
            nfe::ResultadoNFe r;
            r.situacao = nfe::Situacao::Falha;
            r.mensagem = QStringLiteral("Não foi possível apagar o arquivo %1.").arg(antigo);
            return r;
        }
    const QString xml = QDir::toNativeSeparators(caminhoXml(l, nota.numero, nota.chaveAcesso));
    return programa.executa(nfe::Verbo::Consulta, nota.numero, nota.chaveAcesso,
                            tipo.acompanhamento.registroEvento ? nfe::pedidoRegistroEvento(xml) : nfe::pedidoCaminhoXml(xml));
}

QString programaCartaCorrecao()
{
    const QString definido = IniFile(Paths::settingsFile(nfe::kConfigIni))
                                 .readString(nfe::kSecaoNFe, QStringLiteral("ProgramaCartaCorrecao"))
                                 .trimmed();
    if (!definido.isEmpty())
        return definido;
    return QDir(QCoreApplication::applicationDirPath()).filePath(nfe::kProgramaCartaCorrecao);
}

QStringList argumentosCartaCorrecao(const QString &primeiroArgumento, const QString &chaveAcesso, const QString &sigla,
                                    int codUsu)
{
    const QString perfil = primeiroArgumento.trimmed().isEmpty() ? QStringLiteral("DEFAULT@") : primeiroArgumento;
    return {perfil, chaveAcesso, sigla, QString::number(codUsu)};
}

bool confirmaImpressao(const TipoNota &tipo, const Nota &nota)
{
    QVariantMap params;
    const QString onde = condicaoChave(tipo, nota, params);
    TransactionScope t;
    QSqlQuery q = Database::exec(QStringLiteral("update ") + tipo.tabela
                                     + QStringLiteral(" set IMPNFE = 'Sim', FLGATU = 'F'") + onde
                                     + QStringLiteral(" and Coalesce(IMPNFE, 'Nao') <> 'Sim'"),
                                 params);
    const bool mudou = q.numRowsAffected() > 0;
    t.commit();
    return mudou;
}

QByteArray xmlGuardado(const TipoNota &tipo, const Nota &nota)
{
    QVariantMap params;
    const QString onde = condicaoChave(tipo, nota, params);
    QSqlQuery q = Database::exec(QStringLiteral("Select ArqNfe From ") + tipo.tabela + onde, params);
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QString assuntoEmail(int numero, const QString &emitente)
{
    return QStringLiteral("NF-e: ") + EmailNFe::textoNumero(numero) + QLatin1Char(' ') + emitente.trimmed().toUpper();
}

QStringList anexosEmail(const QString &xmlSalvo, const QString &xmlRetorno, const QString &pastaDanfe,
                        const QString &chaveAcesso)
{
    QStringList anexos;
    if (!xmlSalvo.isEmpty() && QFileInfo::exists(xmlSalvo))
        anexos << xmlSalvo;
    else if (!xmlRetorno.isEmpty() && QFileInfo::exists(xmlRetorno))
        anexos << xmlRetorno;
    if (!pastaDanfe.isEmpty() && !chaveAcesso.isEmpty()) {
        for (const QString &nome : {chaveAcesso + QStringLiteral(".pdf"), nfe::nomeDanfe(chaveAcesso)}) {
            const QString pdf = Paths::findNoCase(pastaDanfe, nome);
            if (QFileInfo::exists(pdf)) {
                anexos << pdf;
                break;
            }
        }
    }
    return anexos;
}

QString nomeEmpresa(int codEmp)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select NomEmp From GerEmp Where CodEmp = :e"),
                                 {{QStringLiteral("e"), codEmp}});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace AcompanhamentoNFe

#include "lists/FiltroEmpresa.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace AcompanhamentoComercial {

QString selectBase()
{
    return QStringLiteral(
        " Select FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat, FatPed.DteFat, FatPed.NroNfs,"
        " FatPed.CodCli, FatPed.CodVen, FatPed.CodPfa, FatPed.CodCf1, FatPed.UfeFat, FatPed.TotFat, FatPed.TotGer,"
        " FatPed.ImpNfe, FatPed.SeqNfe, FatPed.RecNfe, FatPed.ProNfe, FatPed.PrcNfe, FatPed.DtePnf, FatPed.HrePnf,"
        " FatPed.DtcNfe, FatPed.HrcNfe, FatPed.RetNfe, FatPed.DteCne, FatPed.HreCne, FatPed.FlgAtu, FatPed.SitFat,"
        " FatPed.ID_FATPED, FatPed.PROTDPEC, FinCli.NomCli, FinCli.CgcCli, FinCli.InsCli, FinCli.Em1Cli"
        " From FatPed, FinCli Where FatPed.CodCli = FinCli.CodCli");
}

FiltroLista filtros()
{
    FiltroLista f;
    auto inteiro = [&f](const char *nome, const char *coluna, const char *rotulo) {
        f.adiciona(QString::fromLatin1(nome), QString::fromLatin1(coluna), FiltroLista::Igual, FiltroLista::Inteiro)
            .rotula(QString::fromLatin1(nome), QString::fromUtf8(rotulo));
    };
    inteiro("NUMRES", "FatPed.NumRes", "Número do pedido");
    inteiro("CODEMP", "FatPed.CodEmp", "Empresa");
    inteiro("CODCLI", "FatPed.CodCli", "Cliente");
    inteiro("CODVEN", "FatPed.CodVen", "Vendedor");
    f.adiciona(QStringLiteral("CODPFA"), QStringLiteral("FatPed.CodPfa"), FiltroLista::Igual, FiltroLista::Texto);
    f.adiciona(QStringLiteral("UFEFAT"), QStringLiteral("FatPed.UfeFat"), FiltroLista::Igual, FiltroLista::Texto);
    inteiro("NRONFS", "FatPed.NroNfs", "No. da nota fiscal");
    f.adiciona(QStringLiteral("DTERES1"), QStringLiteral("FatPed.DteRes"), FiltroLista::MaiorIgual, FiltroLista::Data);
    f.adiciona(QStringLiteral("DTERES2"), QStringLiteral("FatPed.DteRes"), FiltroLista::MenorIgual, FiltroLista::Data);
    f.adiciona(QStringLiteral("DTEFAT1"), QStringLiteral("FatPed.DteFat"), FiltroLista::MaiorIgual, FiltroLista::Data);
    f.adiciona(QStringLiteral("DTEFAT2"), QStringLiteral("FatPed.DteFat"), FiltroLista::MenorIgual, FiltroLista::Data);
    return f;
}

QString ordem()
{
    return QStringLiteral(" Order by FatPed.NroNfs, FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib,"
                          " FatPed.SeqFat");
}

void abreLista(Query &q, const FiltroLista &f, const ContextoLogin &contexto)
{
    AbreComEmpresa(q,
                   selectBase() + CondicaoEmpresa(contexto, QStringLiteral("FatPed.CodEmp"))
                       + QStringLiteral(" and not FatPed.SitFat = 'Nao Concluido' and FatPed.EnvNfe = 'Sim'")
                       + f.condicao() + ordem(),
                   f.parametros(), contexto);
}

void abreNota(Query &q, const AcompanhamentoNFe::Nota &nota, const ContextoLogin &contexto)
{
    AbreComEmpresa(
        q,
        selectBase() + CondicaoEmpresa(contexto, QStringLiteral("FatPed.CodEmp"))
            + QStringLiteral(" and FatPed.CodEmp = :CodEmp and FatPed.DteRes = :DteRes and FatPed.NumRes = :NumRes"
                             " and FatPed.SeqLib = :SeqLib and FatPed.SeqFat = :SeqFat"),
        {{QStringLiteral("CodEmp"), nota.chave.codEmp},
         {QStringLiteral("DteRes"), nota.chave.dteRes},
         {QStringLiteral("NumRes"), nota.chave.numRes},
         {QStringLiteral("SeqLib"), nota.chave.seqLib},
         {QStringLiteral("SeqFat"), nota.chave.seqFat}},
        contexto);
}

QString sqlItens()
{
    return QStringLiteral(
        " Select FatPe2.CodEmp, FatPe2.DteRes, FatPe2.NumRes, FatPe2.SeqLib, FatPe2.SeqFat, FatPe2.SeqPe2,"
        " FatPe2.CodCfo, FatPe2.ClsIpi, FatPe2.CodUnd, FatPe2.QtpPe2, FatPe2.VluPe2, FatPe2.TotPe2, FatPe2.IcmPe2,"
        " FatPe2.IpiPe2, FatPe2.TotIpi, FatPe2.NroPe2,"
        " FatPe2.CodClp || '-' || FatPe2.CodGru || '.' || FatPe2.CodSub || '.' || FatPe2.CodPro as CodIte,"
        " Coalesce(FatPe2.CodSt1, '') || ' ' || Coalesce(FatPe2.CodSt2, '') as CodSit"
        " From FatPe2"
        " Where FatPe2.CodEmp = :CodEmp and FatPe2.DteRes = :DteRes and FatPe2.NumRes = :NumRes"
        " and FatPe2.SeqLib = :SeqLib and FatPe2.SeqFat = :SeqFat"
        " Order by FatPe2.NroPe2");
}

void abrePadroesVenda(Query &q)
{
    q.close();
    q.setSql(QStringLiteral(
        "Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1, EstPfa.CodCf2,"
        " EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa"
        " From EstPfa"
        " Where EstPfa.TipPfa = :TipPfa and EstPfa.ModPfa = :ModPfa"
        " Order by EstPfa.DscPfa"));
    q.setParam(QStringLiteral("TipPfa"), QStringLiteral("Saida"));
    q.setParam(QStringLiteral("ModPfa"), QStringLiteral("Vendas"));
    q.open();
}

AcompanhamentoNFe::Nota notaDaLinha(const Query &q)
{
    AcompanhamentoNFe::Nota n;
    if (!q.isActive() || q.isEmpty() || q.value(QStringLiteral("CODEMP")).toInt() <= 0)
        return n;
    n.chave = {q.value(QStringLiteral("CODEMP")).toInt(), q.value(QStringLiteral("DTERES")).toDate(),
               q.value(QStringLiteral("NUMRES")).toInt(), q.value(QStringLiteral("SEQLIB")).toInt(),
               q.value(QStringLiteral("SEQFAT")).toInt()};
    n.numero = q.value(QStringLiteral("NRONFS")).toInt();
    n.chaveAcesso = q.value(QStringLiteral("SEQNFE")).toString().trimmed();
    n.protocoloDpec = q.value(QStringLiteral("PROTDPEC")).toString().trimmed();
    return n;
}

} // namespace AcompanhamentoComercial
