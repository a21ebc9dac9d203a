/*
 * Handles the follow-up of sent notes in two halves: one acts on a single note (status query,
 * print mark, stored XML, mail subject and attachments), the other builds and opens the lists that
 * note is picked from. The kind's descriptor supplies table, key columns and conditions as SQL
 * text, while key and filter values travel as bound parameters. The usual path is filtros,
 * abreLista with that filter, then notaDaLinha on the current row, whose result feeds consulta,
 * confirmaImpressao or xmlGuardado. Nothing is remembered between calls.
 */
#include "sending/AcompanhamentoNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "sending/EmailNFe.h"
#include "nfe/CartaCorrecao.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace AcompanhamentoNFe {

namespace {
/// " Where A = :A and B = :B ..." over the kind's key, and its values.
QString condicaoChave(const TipoNota &t, const Nota &n, QVariantMap &params)
{
    // Values and placeholders come from two methods of the same descriptor, so both must name the
    // key parameters alike. The returned text already opens the Where; callers add further tests
    // with "and".
    params.insert(t.parametrosChave(n.chave));
    return QStringLiteral(" Where ") + t.condicaoChave();
}

QString achaOuNomeia(const QString &pasta, const QString &nome)
{
    // The found name is used only once exists() confirms it. Otherwise the exact name is joined to
    // the folder, so the caller gets a full path even for a file that is not there.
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
    // A settings error ends the query before any file is touched, and comes back as
    // SemConfiguracao with its text.
    const nfe::LocaisNFe l = nfe::leLocais();
    if (!l.erro.isEmpty()) {
        nfe::ResultadoNFe r;
        r.situacao = nfe::Situacao::SemConfiguracao;
        r.mensagem = l.erro;
        return r;
    }
    // Both removals must come before executa. A file that is not there is fine, but one that
    // exists and cannot be removed stops the query with Falha, because going on could take the old
    // answer for the new one. The answer goes first, so it may already be gone when the request's
    // removal fails.
    for (const QString &antigo : {Paths::findNoCase(l.retorno, nfe::nomeConsulta(nota.numero)),
                                  Paths::findNoCase(l.leitura, nfe::nomePedido(nfe::Verbo::Consulta, nota.numero))})
        if (QFileInfo::exists(antigo) && !QFile::remove(antigo)) {
            nfe::ResultadoNFe r;
            r.situacao = nfe::Situacao::Falha;
            r.mensagem = QStringLiteral("Não foi possível apagar o arquivo %1.").arg(antigo);
            return r;
        }
    // This path is written into the request itself, so it takes the platform's own separators. The
    // kind then decides whether the request holds the bare path or an event line around it.
    const QString xml = QDir::toNativeSeparators(caminhoXml(l, nota.numero, nota.chaveAcesso));
    return programa.executa(nfe::Verbo::Consulta, nota.numero, nota.chaveAcesso,
                            tipo.acompanhamento.registroEvento ? nfe::pedidoRegistroEvento(xml) : nfe::pedidoCaminhoXml(xml));
}

QString programaCartaCorrecao() { return nfe::programaCartaCorrecao(); }

QStringList argumentosCartaCorrecao(const QString &primeiroArgumento, const QString &chaveAcesso, const QString &sigla,
                                    int codUsu)
{
    return nfe::argumentosCartaCorrecao(primeiroArgumento, chaveAcesso, sigla, codUsu);
}

bool confirmaImpressao(const TipoNota &tipo, const Nota &nota)
{
    QVariantMap params;
    const QString onde = condicaoChave(tipo, nota, params);
    TransactionScope t;
    // Coalesce makes a null IMPNFE count as 'Nao'; a plain comparison with null would be unknown
    // and the row would never be marked. A second confirmation matches no row, so FLGATU is not
    // reset again.
    QSqlQuery q = Database::exec(QStringLiteral("update ") + tipo.tabela
                                     + QStringLiteral(" set IMPNFE = 'Sim', FLGATU = 'F'") + onde
                                     + QStringLiteral(" and Coalesce(IMPNFE, 'Nao') <> 'Sim'"),
                                 params);
    // The count is taken while the statement's transaction is still open, then kept for the return
    // after the commit.
    const bool mudou = q.numRowsAffected() > 0;
    t.commit();
    return mudou;
}

QByteArray xmlGuardado(const TipoNota &tipo, const Nota &nota)
{
    QVariantMap params;
    const QString onde = condicaoChave(tipo, nota, params);
    QSqlQuery q = Database::exec(QStringLiteral("Select ArqNfe From ") + tipo.tabela + onde, params);
    // A note that is not found and a null column both give an empty array, so the caller cannot
    // tell them apart.
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QString assuntoEmail(int numero, const QString &emitente)
{
    // Same text as the client's subject in EmailNFe::compoe; change both together if the two mails
    // are to keep matching.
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
        // The order of the names is the preference, and the break keeps a folder holding both
        // files from attaching the DANFE twice.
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

#include "sending/GradesEnvio.h"

namespace AcompanhamentoNFe {

namespace {
// Qualifying with the table name keeps a condition unambiguous when the select joins another table
// that has a column of the same name.
QString colunaDe(const TipoNota &tipo, const QString &coluna) { return tipo.tabela + QLatin1Char('.') + coluna; }

ListaDeclarada listaAcompanhamento(const TipoNota &tipo)
{
    return GradesEnvio::declara(tipo, tipo.tabela, tipo.gradeAcompanhamento);
}
} // namespace

std::optional<FiltrosFamilia> filtrosFamilia(const TipoNota &tipo)
{
    if (tipo.filtrosAcompanhamento)
        return tipo.filtrosAcompanhamento(tipo);
    return std::nullopt;
}

FiltroLista filtros(const TipoNota &tipo)
{
    // A declared family replaces the built-in set below entirely. ABERTURA is added only when the
    // family names a column for it.
    if (const std::optional<FiltrosFamilia> familia = filtrosFamilia(tipo)) {
        FiltroLista f = familia->lista.filtroLista();
        if (!familia->colunaAbertura.isEmpty())
            f.adiciona(QStringLiteral("ABERTURA"), familia->colunaAbertura, FiltroLista::Igual, FiltroLista::Data);
        return f;
    }
    FiltroLista f;
    // The label is read as UTF-8 because it may hold accented letters ("Número do pedido"); the
    // filter names are plain ASCII.
    auto inteiro = [&](const char *nome, const QString &coluna, const char *rotulo) {
        f.adiciona(QString::fromLatin1(nome), coluna, FiltroLista::Igual, FiltroLista::Inteiro)
            .rotula(QString::fromLatin1(nome), QString::fromUtf8(rotulo));
    };
    auto coluna = [&tipo](const char *c) { return colunaDe(tipo, QString::fromLatin1(c)); };
    inteiro("NUMRES", coluna("NumRes"), "Número do pedido");
    inteiro("CODEMP", coluna("CodEmp"), "Empresa");
    inteiro("CODCLI", coluna("CodCli"), "Cliente");
    inteiro("CODVEN", coluna("CodVen"), "Vendedor");
    f.adiciona(QStringLiteral("CODPFA"), coluna("CodPfa"), FiltroLista::Igual, FiltroLista::Texto);
    f.adiciona(QStringLiteral("UFEFAT"), coluna("UfeFat"), FiltroLista::Igual, FiltroLista::Texto);
    inteiro("NRONFS", colunaDe(tipo, tipo.colunaNumero), "No. da nota fiscal");
    // Two filters on one column make a range with both ends included: for a date column, 1 to 31
    // March takes both of those days.
    f.adiciona(QStringLiteral("DTERES1"), coluna("DteRes"), FiltroLista::MaiorIgual, FiltroLista::Data);
    f.adiciona(QStringLiteral("DTERES2"), coluna("DteRes"), FiltroLista::MenorIgual, FiltroLista::Data);
    const QString emissao = colunaDe(tipo, tipo.colunaEmissao);
    f.adiciona(QStringLiteral("DTEFAT1"), emissao, FiltroLista::MaiorIgual, FiltroLista::Data);
    f.adiciona(QStringLiteral("DTEFAT2"), emissao, FiltroLista::MenorIgual, FiltroLista::Data);
    return f;
}

void abreLista(const TipoNota &tipo, Query &q, const FiltroLista &f, const ContextoLogin &contexto)
{
    // The Where needs a first condition, the family's own or the default one, because the company
    // and filter conditions are appended straight after it and the order comes last. In the
    // default, a null situation makes the "not ... =" test unknown, so such a row is left out.
    AbreComEmpresa(q,
                   listaAcompanhamento(tipo).selecao() + QStringLiteral(" Where ")
                       + (tipo.acompanhamento.condicao.isEmpty()
                              ? QStringLiteral("not %1 = 'Nao Concluido' and %2 = 'Sim'")
                                    .arg(colunaDe(tipo, tipo.colunaSituacao), colunaDe(tipo, QStringLiteral("EnvNfe")))
                              : tipo.acompanhamento.condicao)
                       + CondicaoEmpresa(contexto, colunaDe(tipo, QStringLiteral("CodEmp"))) + f.condicao()
                       + tipo.gradeAcompanhamento.ordem,
                   f.parametros(), contexto);
}

void abreNota(const TipoNota &tipo, Query &q, const Nota &nota, const ContextoLogin &contexto)
{
    QList<QPair<QString, QVariant>> parametros;
    // Only the key and the company rule apply here, not the follow-up condition. A note of a
    // company outside the login's mode therefore opens an empty list. The map is turned into pairs
    // because AbreComEmpresa takes its parameters as a list.
    const QVariantMap chave = tipo.parametrosChave(nota.chave);
    for (auto it = chave.cbegin(); it != chave.cend(); ++it)
        parametros.append({it.key(), it.value()});
    AbreComEmpresa(q,
                   listaAcompanhamento(tipo).selecao() + QStringLiteral(" Where ")
                       + tipo.condicaoChave(tipo.tabela + QLatin1Char('.'))
                       + CondicaoEmpresa(contexto, colunaDe(tipo, QStringLiteral("CodEmp"))),
                   parametros, contexto);
}

void abrePadroesVenda(Query &q)
{
    // The query is closed before its text changes, and the parameters are set after the text that
    // introduces them.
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

void abrePadroes(Query &q, const QString &tipoPfa)
{
    q.close();
    q.setSql(QStringLiteral(
                 "Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1, EstPfa.CodCf2,"
                 " EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa"
                 " From EstPfa")
             + (tipoPfa.isEmpty() ? QString() : QStringLiteral(" Where EstPfa.TipPfa = :TipPfa"))
             + QStringLiteral(" Order by EstPfa.DscPfa"));
    // Bound only when the Where was added, so the values always match the placeholders in the
    // statement.
    if (!tipoPfa.isEmpty())
        q.setParam(QStringLiteral("TipPfa"), tipoPfa);
    q.open();
}

Nota notaDaLinha(const TipoNota &tipo, const Query &q)
{
    Nota n;
    // The tests run in this order so that no value is read from a closed or empty query. A first
    // key column of zero or less also counts as no note, and the default Nota is returned.
    if (!q.isActive() || q.isEmpty() || q.value(tipo.colunasChave.value(0)).toInt() <= 0)
        return n;
    n.chave = tipo.chaveDe([&q](const QString &c) { return q.value(c); });
    n.numero = q.value(tipo.colunaNumero).toInt();
    auto texto = [&q](const QString &c) {
        // A grid need not carry these two columns: findField gives null for an absent one, and the
        // note gets an empty text.
        const Field *f = q.findField(c);
        return f ? f->value().toString().trimmed() : QString();
    };
    n.chaveAcesso = texto(QStringLiteral("SEQNFE"));
    n.protocoloDpec = texto(QStringLiteral("PROTDPEC"));
    return n;
}

} // namespace AcompanhamentoNFe
