/*
 * Reads the mail settings, composes the messages of one note and sends them by SMTP. The
 * Configuracao from leConfiguracao goes to envia, which has compoe build the messages, checks the
 * addresses of each and gathers the outcome in Resultado, going on to the next message after a
 * failure. Outside the production environment the test address replaces the real recipients. One
 * marker list fills both the sent body and the text in an edit box, so the two agree.
 */
#include "sending/EmailNFe.h"

#include <QFileInfo>

#include "nfe/ContratoNFe.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/Email.h"
#include "services/NFeUtil.h"

namespace EmailNFe {

namespace {
const QString kSecaoEmail = QStringLiteral("E-mail");
}

Configuracao leConfiguracao()
{
    const IniFile ini(Paths::settingsFile(nfe::kIniPrograma));
    Configuracao c;
    c.servidor.host = ini.readString(kSecaoEmail, QStringLiteral("host")).trimmed();
    c.servidor.porta = ini.readInteger(kSecaoEmail, QStringLiteral("PortaSMTP"), 25);
    c.servidor.usuario = ini.readString(kSecaoEmail, QStringLiteral("usuario")).trimmed();
    // Not trimmed like its neighbours, since spaces at either end may belong to the password.
    c.servidor.senha = ini.readString(kSecaoEmail, QStringLiteral("senha"));
    c.servidor.seguranca = ini.readString(kSecaoEmail, QStringLiteral("seguranca")).trimmed();
    // The user name is the default when the sender's key is absent, so it has to be read before
    // this line.
    c.remetente = ini.readString(kSecaoEmail, QStringLiteral("remetente"), c.servidor.usuario).trimmed();
    // An absent key gives 0, which leaves automatic sending off: envia goes on only for exactly 1.
    c.automatico = ini.readInteger(kSecaoEmail, QStringLiteral("automatico"), 0);
    c.ambiente = nfe::ambienteDoTexto(ini.readString(nfe::kSecaoWebService, nfe::kAmbiente));
    c.enderecoTeste = ini.readString(kSecaoEmail, nfe::kEnderecoTeste).trimmed();
    return c;
}

QString textoNumero(int numero)
{
    // Pads to nine digits and keeps the last nine: 1234 becomes 000001234 and then 000.001.234,
    // while 1234567890 loses its first digit and gives 234.567.890.
    const QString n = QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')).right(9);
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3);
}

QString modeloCorpo()
{
    // The #...# marks must be spelled as in marcadores, or they stay in the mail as they are.
    // Empty entries become blank lines, and the last one ends the text with a line break.
    return QStringList{
        QStringLiteral("Autorização de uso - Protocolo:#PROTOCOLO#"),
        QString(),
        QStringLiteral("Você está recebendo a Nota Fiscal Eletrônica número #NUMERONOTA# série #SERIE# da #EMITENTE#. "
                       "com validade jurídica garantida pela assinatura digital e pela autorização de uso da "
                       "Secretaria Estadual de Fazenda, que substitui a tradicional nota fiscal modelo 1 em papel."),
        QString(),
        QStringLiteral("Para acompanhar o produto, a #EMITENTE# encaminhou uma representação gráfica simplificada da "
                       "Nota Fiscal Eletrônica, intitulada DANFE - Documento Auxiliar da Nota Fiscal Eletrônica, em "
                       "papel A4, em única via, que contem a chave de acesso com 44 posições que serve de base para "
                       "sua escrituração fiscal. "),
        QString(),
        QStringLiteral("Para verificar a validade, autenticidade e a existência de Autorização de Uso da NF-e basta "
                       "acessar através da Internet o ambiente nacional da Receita Federal do Brasil "
                       "https://www.nfe.fazenda.gov.br/portal ou o site da Secretaria Estadual de Fazenda de seu "
                       "Estado, digitando a chave de acesso constante no DANFE. "),
        QString(),
        QStringLiteral("\"As informações contidas neste e-mail, inclusive nos seus anexos, são confidenciais, "
                       "protegidas legalmente e só podem ser utilizadas com exclusividade pelo seu destinatário. São "
                       "proibidas a divulgação, cópia e distribuição desta mensagem por quem a recebeu por erro e "
                       "poderá ser considerado ato ilegal. O seu conteúdo é de responsabilidade do autor. Se você não "
                       "for o verdadeiro destinatário deste e-mail deverá avisar ao remetente e excluir de seu "
                       "computador. Grato pela compreensão e cumprimento de nossa Política de Segurança.\" "),
        QString()}
        .join(QLatin1Char('\n'));
}

QList<QPair<QString, QString>> marcadores(const QString &protocolo, int numero, const QString &emitente)
{
    // The pairs are applied in this order, each to the text the previous one left. The series is
    // always filled as 1.
    return {{QStringLiteral("#PROTOCOLO#"), protocolo.trimmed()},
            {QStringLiteral("#SERIE#"), QStringLiteral("1")},
            {QStringLiteral("#EMITENTE#"), emitente.trimmed()},
            {QStringLiteral("#NUMERONOTA#"), textoNumero(numero)}};
}

QString corpo(const QString &protocolo, int numero, const QString &emitente)
{
    QString t = modeloCorpo();
    for (const auto &[marcador, valor] : marcadores(protocolo, numero, emitente))
        t = SubstituirNoTexto(marcador, valor, t);
    return t;
}

void preencheCorpo(QPlainTextEdit *memo, const QString &protocolo, int numero, const QString &emitente)
{
    // Works on what the memo already holds, so the template must be put there first; text without
    // markers is left without the note's data.
    for (const auto &[marcador, valor] : marcadores(protocolo, numero, emitente))
        SubstituirNoMemo(marcador, valor, memo);
}

QList<Mensagem> compoe(const DadosNota &nota, const Configuracao &config)
{
    QList<Mensagem> r;
    // Any environment other than production counts as a test, so an unexpected value does not
    // reach real recipients.
    const bool teste = config.ambiente != nfe::kAmbienteProducao;
    const QString numero = textoNumero(nota.numero);
    const QString nome = nota.emitente.trimmed().toUpper();
    // The XML is attached without a check, so its path must be filled by the caller; the DANFE
    // joins only when it is an existing file.
    QStringList anexos{nota.arquivoXml};
    if (!nota.arquivoDanfe.isEmpty() && QFileInfo(nota.arquivoDanfe).isFile())
        anexos << nota.arquivoDanfe;

    Mensagem cliente;
    cliente.para = QStringLiteral("cliente");
    // With accountant A and client B the recipients become "A;B"; with no client address they are
    // just "A", without a stray separator. In a test the accountant is left out.
    cliente.destinatario = (teste ? config.enderecoTeste : nota.emailCliente).trimmed();
    // The accountant's copy goes with the client's mail, ahead of it, as one list.
    if (!teste && !nota.emailContabilidade.trimmed().isEmpty())
        cliente.destinatario = nota.emailContabilidade.trimmed()
                               + (cliente.destinatario.isEmpty() ? QString() : QLatin1Char(';') + cliente.destinatario);
    cliente.assunto = QStringLiteral("NF-e: ") + numero + QLatin1Char(' ') + nome;
    cliente.corpo = corpo(nota.protocolo, nota.numero, nota.emitente);
    cliente.anexos = anexos;
    r << cliente;

    // The carrier's real address is checked even in a test, so a test composes the same messages
    // as production would. The copy keeps the client's body and attachments, while the new
    // recipient drops the accountant from it.
    if (nota.temTransportadora && EmailValido(nota.emailTransportadora.trimmed())) {
        Mensagem t = cliente;
        t.para = QStringLiteral("transportadora");
        t.destinatario = (teste ? config.enderecoTeste : nota.emailTransportadora).trimmed();
        // The name is padded or cut to exactly 60 characters, so a name of 20 gets 40 blanks
        // before " NF-e: "; it then appears again, trimmed and in capitals, after the number.
        t.assunto = nota.emitente.leftJustified(60, QLatin1Char(' '), true) + QStringLiteral(" NF-e: ") + numero
                    + QLatin1Char(' ') + nome;
        r << t;
    }
    return r;
}

Resultado envia(const DadosNota &nota, const Configuracao &config)
{
    Resultado res;
    if (config.automatico != 1)
        return res;
    for (const Mensagem &m : compoe(nota, config)) {
        const QStringList destinos = SmtpSender::separaEnderecos(m.destinatario);
        // A missing recipient leaves a remark but does not set falhou, unlike an invalid address
        // or a failed send.
        if (destinos.isEmpty()) {
            res.notas << QStringLiteral("E-mail da NF-e para o(a) %1 não enviado: destinatário não informado.").arg(m.para);
            continue;
        }
        // One invalid address holds back the whole message, its valid recipients included; the
        // loop still goes on to the next message.
        if (const QStringList invalidos = enderecosInvalidos(m.destinatario); !invalidos.isEmpty()) {
            res.falhou = true;
            res.notas << QStringLiteral("E-mail da NF-e para o(a) %1 não enviado: %2")
                             .arg(m.para, textoEnderecosInvalidos(invalidos));
            continue;
        }
        MensagemEmail e;
        e.remetente = config.remetente;
        e.destinatarios = destinos;
        e.assunto = m.assunto;
        e.corpo = m.corpo;
        e.anexos = m.anexos;
        QString erro;
        if (SmtpSender::envia(config.servidor, e, &erro)) {
            res.enviados << QStringLiteral("E-mail da NF-e enviado ao(à) %1: %2.").arg(m.para, destinos.join(QStringLiteral(", ")));
            continue;
        }
        // The transport's reason never carries the password; a server echoing it would be cut here.
        if (!config.servidor.senha.isEmpty())
            erro.replace(config.servidor.senha, QStringLiteral("****"));
        // Nothing clears this flag later, so it may stand beside messages listed in enviados.
        res.falhou = true;
        res.notas << QStringLiteral("Não foi possível enviar o e-mail da NF-e para o(a) %1 (%2): %3")
                         .arg(m.para, destinos.join(QStringLiteral(", ")), erro);
    }
    return res;
}

QStringList enderecosInvalidos(const QString &destinatarios)
{
    QStringList r;
    // Splits the text the same way envia does, so both judge the same addresses. A blank piece
    // counts as invalid, while a text that splits into nothing gives an empty list.
    for (const QString &d : SmtpSender::separaEnderecos(destinatarios))
        if (d.trimmed().isEmpty() || !EmailValido(d.trimmed()))
            r << d.trimmed();
    return r;
}

QString textoEnderecosInvalidos(const QStringList &invalidos)
{
    QStringList partes;
    for (const QString &e : invalidos)
        partes << QStringLiteral("o endereço \"%1\" não é um e-mail válido").arg(e);
    // Invalid "abc" and "def" give two clauses joined by "; " with one final full stop, and the
    // first letter is raised. That full stop also guarantees t[0] exists when the list is empty.
    QString t = partes.join(QStringLiteral("; ")) + QLatin1Char('.');
    t[0] = t[0].toUpper();
    return t;
}

} // namespace EmailNFe
