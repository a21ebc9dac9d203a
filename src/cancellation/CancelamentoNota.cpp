#include "cancellation/CancelamentoNota.h"

#include <QDir>
#include <QSqlQuery>
#include <QTime>

#include "nfe/ContratoNFe.h"
#include "notes/TipoNota.h"
#include "services/ContextoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "services/Funcoes.h"
#include "services/NFeUtil.h"

namespace CancelamentoNota {

namespace {

const QString kCancelado = QStringLiteral("Cancelado");

nfe::Executor &executorGuardado()
{
    static nfe::Executor e;
    return e;
}

nfe::ProgramaNFe programa()
{
    nfe::ProgramaNFe p;
    if (executorGuardado())
        p.defineExecutor(executorGuardado());
    return p;
}

QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }

QVariant ouNulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString cnpjEmpresa(int codEmp)
{
    return SoNumeros(Database::cleaned(Database::scalar(QStringLiteral("Select CgcEmp From GerEmp Where CodEmp = :C"),
                                                        {{QStringLiteral("C"), codEmp}}))
                         .toString());
}

/// The series of the note's number: its key's when it has one, else the numbering's, else 1.
int serieDe(const Nota &n)
{
    if (nfe::chaveValida(n.chaveAcesso))
        return n.chaveAcesso.mid(22, 3).toInt();
    const QVariant s = Database::scalar(QStringLiteral("Select First 1 SERIE From NFeNumero Where CODEMP = :E and "
                                                       "MODELO = '55' and NRONFS = :N"),
                                        {{QStringLiteral("E"), n.chave.codEmp}, {QStringLiteral("N"), n.numero}});
    return s.isNull() ? 1 : s.toInt();
}

/// The event reply names the note's key and an accepted cancellation (135, or 155 out of time).
bool respostaDaNota(const QByteArray &xml, const QString &chave)
{
    const QString t = QString::fromUtf8(xml);
    return t.contains(QStringLiteral("<chNFe>%1</chNFe>").arg(chave))
           && (t.contains(QLatin1String("<cStat>135</cStat>")) || t.contains(QLatin1String("<cStat>155</cStat>")));
}

} // namespace

void defineExecutor(nfe::Executor e) { executorGuardado() = std::move(e); }

std::optional<Nota> le(const TipoNota &tipo, const ChaveNota &chave)
{
    const FaceCancelamento &f = tipo.cancelamento();
    QSqlQuery q = Database::exec(QStringLiteral("Select %1, %2, %3, %4, %5, %6, %7 From %8 Where %9")
                                     .arg(tipo.colunaSituacao, tipo.colunaNumero, f.colunaFlagNFe, f.colunaEnviada,
                                          f.colunaChaveAcesso, f.colunaProtocolo, tipo.colunaEmissao, tipo.tabela,
                                          tipo.condicaoChave()),
                                 tipo.parametrosChave(chave));
    if (!q.next())
        return std::nullopt;
    Nota n;
    n.chave = chave;
    n.situacao = texto(q, 0);
    n.numero = q.value(1).toInt();
    n.flgNfe = texto(q, 2);
    n.envNfe = texto(q, 3);
    n.chaveAcesso = texto(q, 4);
    n.protocolo = texto(q, 5);
    n.emissao = q.value(6).toDate();
    return n;
}

Caminho caminho(const Nota &n)
{
    if (!n.nfe() || n.numero <= 0)
        return Caminho::SoSituacao;
    return n.enviada() ? Caminho::CancelaNFe : Caminho::InutilizaNFe;
}

QString recusa(const TipoNota &tipo, const Nota &n)
{
    if (n.situacao == kCancelado)
        return QStringLiteral("Nota Fiscal já Cancelada.");
    const QString emitida = tipo.cancelamento().situacaoCancelavel.isEmpty() ? tipo.situacaoEmitida
                                                                               : tipo.cancelamento().situacaoCancelavel;
    if (n.situacao != emitida)
        return QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal não Emitida.");
    if (caminho(n) == Caminho::CancelaNFe) {
        if (!nfe::chaveValida(n.chaveAcesso))
            return QStringLiteral("A chave de acesso da nota fiscal %1 não é válida (\"%2\"): o cancelamento não pode ser "
                                  "solicitado.")
                .arg(n.numero)
                .arg(n.chaveAcesso);
        if (n.chaveAcesso.mid(25, 9).toInt() != n.numero)
            return QStringLiteral("A chave de acesso não é da nota fiscal %1.").arg(n.numero);
        if (n.chaveAcesso.mid(6, 14) != cnpjEmpresa(n.chave.codEmp))
            return QStringLiteral("A chave de acesso da nota fiscal %1 não é da empresa da nota.").arg(n.numero);
        if (n.protocolo.isEmpty())
            return QStringLiteral("Nota Fiscal %1 sem protocolo de autorização: consulte a situação dela antes de "
                                  "cancelá-la.")
                .arg(n.numero);
    }
    return {};
}

QString recusaMotivo(const QString &motivo)
{
    const QString t = motivo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Obrigatório informar motivo do cancelamento. Informe e tente novamente.");
    if (t.size() < 15)
        return QStringLiteral("Necessário observação com no mínimo 15 caracteres. Verifique e tente novamente.");
    return {};
}

bool permitido(const ContextoLogin &contexto)
{
    if (contexto.logUsu.trimmed().compare(QLatin1String("TECNICA"), Qt::CaseInsensitive) == 0)
        return false;
    return contexto.direitos.size() >= 3 && contexto.direitos.at(2) == QLatin1Char('S');
}

QString pergunta(const TipoNota &tipo, const Nota &n)
{
    QString t = QStringLiteral("Deseja realmente cancelar a nota fiscal ?");
    const QStringList &estorno = tipo.cancelamento().linhasEstorno;
    if (!estorno.isEmpty()) {
        t += QStringLiteral("\n \n Ao confirmar ocorrerão os seguintes lançamentos:");
        for (const QString &l : estorno)
            t += QStringLiteral("\n \n . ") + l;
    }
    if (caminho(n) == Caminho::InutilizaNFe)
        t += QStringLiteral("\n \n O número %1 da NF-e será inutilizado no SEFAZ.").arg(n.numero);
    return t;
}

QString motivoDe(const QStringList &linhas)
{
    QStringList t;
    for (const QString &l : linhas)
        t << l.trimmed();
    return t.join(QLatin1Char(' '));
}

QStringList linhasMotivo(const TipoNota &tipo, const QStringList &linhas)
{
    const QStringList &colunas = tipo.cancelamento().colunasMotivo;
    const int tamanho = qMax(1, tipo.cancelamento().tamanhoMotivo);
    QStringList r;
    if (linhas.size() <= colunas.size()) {
        // Line by line, as typed.
        for (int i = 0; i < colunas.size(); ++i)
            r << linhas.value(i).trimmed().left(tamanho);
        return r;
    }
    QString resto = motivoDe(linhas).trimmed();
    for (int i = 0; i < colunas.size(); ++i) {
        r << resto.left(tamanho);
        resto = resto.mid(tamanho);
    }
    return r;
}

Resultado cancela(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                  const ContextoLogin &contexto)
{
    Resultado r;
    const int codUsu = contexto.codUsu;
    const QString motivo = motivoDe(linhasDoMotivo);
    if (!permitido(contexto)) {
        r.mensagem = QStringLiteral("Usuario Não Possui Acesso a Opcão.");
        return r;
    }
    if (const QString m = recusaMotivo(motivo); !m.isEmpty()) {
        r.mensagem = m;
        return r;
    }
    const std::optional<Nota> lida = le(tipo, chave);
    if (!lida) {
        r.mensagem = QStringLiteral("Nota Fiscal não encontrada.");
        return r;
    }
    const Nota &n = *lida;
    if (const QString m = recusa(tipo, n); !m.isEmpty()) {
        r.mensagem = m;
        return r;
    }
    const Caminho c = caminho(n);
    QString protocolo, hora;
    QVariant data;
    QByteArray xml;
    if (c != Caminho::SoSituacao) {
        if (!nfe::ProgramaNFe::configurado()) {
            r.mensagem = QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e.");
            return r;
        }
        const QString cnpj = cnpjEmpresa(n.chave.codEmp);
        nfe::ProgramaNFe p = programa();
        nfe::ResultadoNFe x;
        if (c == Caminho::InutilizaNFe) {
            const int ano = (n.emissao.isValid() ? n.emissao : QDate::currentDate()).year();
            x = p.executa(nfe::Verbo::Inutil, n.numero, n.chaveAcesso,
                          nfe::pedidoInutilizacao(cnpj, motivo.trimmed().left(255), ano, serieDe(n), n.numero));
        } else {
            const nfe::LocaisNFe l = nfe::leLocais();
            const QString caminhoXml =
                QDir::toNativeSeparators(QDir(l.retorno).filePath(nfe::nomeXmlRetorno(n.numero, n.chaveAcesso)));
            x = p.executa(nfe::Verbo::Cancela, n.numero, n.chaveAcesso, nfe::pedidoCancelamento(caminhoXml, motivo.trimmed().left(255)));
        }
        if (x.situacao != nfe::Situacao::Respondida) {
            r.linhasErro = x.linhasErro;
            r.mensagem = (x.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não respondeu.") : x.mensagem)
                         + QStringLiteral("\nA Nota Fiscal %1 continua como estava.").arg(n.numero);
            return r;
        }
        if (c == Caminho::CancelaNFe) {
            if (!respostaDaNota(x.conteudoResposta, n.chaveAcesso) || x.retorno.protocolo.trimmed().isEmpty()) {
                r.mensagem = QStringLiteral("A resposta do programa da NF-e não é o cancelamento da Nota Fiscal %1.\n"
                                            "A Nota Fiscal continua como estava.")
                                 .arg(n.numero);
                return r;
            }
            protocolo = x.retorno.protocolo.trimmed();
            data = x.retorno.data;
            hora = x.retorno.hora;
            xml = x.conteudoResposta;
        }
    }

    // One bound update, guarded by the state read: a note another desk changed meanwhile is
    // not written over.
    const FaceCancelamento &f = tipo.cancelamento();
    QVariantMap params = tipo.parametrosChave(chave);
    QStringList sets{QStringLiteral("%1 = :NOVASIT").arg(tipo.colunaSituacao), QStringLiteral("DTECAN = :DTECAN"),
                     QStringLiteral("HRECAN = :HRECAN"), QStringLiteral("USUCAN = :USUCAN")};
    params.insert(QStringLiteral("NOVASIT"), kCancelado);
    params.insert(QStringLiteral("ANTIGASIT"), n.situacao);
    params.insert(QStringLiteral("DTECAN"), QDate::currentDate());
    params.insert(QStringLiteral("HRECAN"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    params.insert(QStringLiteral("USUCAN"), codUsu);
    const QStringList linhas = linhasMotivo(tipo, linhasDoMotivo);
    for (int i = 0; i < f.colunasMotivo.size(); ++i) {
        sets << QStringLiteral("%1 = :MOTIVO%2").arg(f.colunasMotivo.at(i)).arg(i);
        params.insert(QStringLiteral("MOTIVO%1").arg(i), ouNulo(linhas.value(i)));
    }
    if (c != Caminho::SoSituacao)
        sets << QStringLiteral("NFETHCANC = 1");
    if (c == Caminho::InutilizaNFe)
        sets << QStringLiteral("RETNFE = 'Inutilizado o numero da NF-e'");
    if (c == Caminho::CancelaNFe) {
        sets << QStringLiteral("PRCNFE = :PRCNFE") << QStringLiteral("DTCNFE = :DTCNFE") << QStringLiteral("HRCNFE = :HRCNFE")
             << QStringLiteral("ARQNFECANC = :ARQNFECANC");
        params.insert(QStringLiteral("PRCNFE"), protocolo);
        params.insert(QStringLiteral("DTCNFE"), data);
        params.insert(QStringLiteral("HRCNFE"), ouNulo(hora));
        params.insert(QStringLiteral("ARQNFECANC"), xml);
    }
    QString onde = tipo.condicaoChave() + QStringLiteral(" and %1 = :ANTIGASIT").arg(tipo.colunaSituacao);
    if (n.envNfe.isEmpty())
        onde += QStringLiteral(" and coalesce(%1, '') = ''").arg(f.colunaEnviada);
    else {
        onde += QStringLiteral(" and %1 = :ENVIADA").arg(f.colunaEnviada);
        params.insert(QStringLiteral("ENVIADA"), n.envNfe);
    }
    const QString apos = c == Caminho::SoSituacao
                             ? QString()
                             : QStringLiteral("\nO SEFAZ já registrou o cancelamento da Nota Fiscal %1 (protocolo %2), mas ela não foi gravada como cancelada: avise o suporte.").arg(n.numero).arg(protocolo);
    try {
        QSqlQuery q = Database::exec(QStringLiteral("Update %1 Set %2 Where %3").arg(tipo.tabela, sets.join(QStringLiteral(", ")), onde),
                                     params);
        if (q.numRowsAffected() != 1) {
            r.mensagem = QStringLiteral("A Nota Fiscal %1 foi alterada em outra estação. Nada foi gravado.").arg(n.numero) + apos;
            return r;
        }
    } catch (const DbError &e) {
        r.mensagem = QString::fromUtf8(e.what()) + apos;
        return r;
    }
    r.feito = true;
    return r;
}

} // namespace CancelamentoNota
