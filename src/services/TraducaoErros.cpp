/*
 * Turns C++ exceptions and Firebird error texts into the Portuguese messages shown to the user,
 * and finds the box or column a message should name. TrataExcecao is the entry point once
 * InstalaTratamentoErros has registered it: it deals with a lost connection first, then engine
 * errors through TraduzErroBanco, then other exceptions through TraduzExcecao, and shows the raw
 * text when none applies. TraduzErroBanco picks a rule by SQLCODE and reaches the form and the
 * GerMsg table through the functions of AmbienteTraducao, so it also runs without a form.
 * TraduzErroConexao stands apart and judges a failed connection by phrases in the engine's text.
 */
#include "services/TraducaoErros.h"

#include <new>
#include <stdexcept>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QRegularExpression>
#include <QWidget>

#include "controls/AppInfo.h"
#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {

// ---- engine errors -------------------------------------------------------------------

enum class Regra {
    Chave,         ///< duplicate primary or unique key
    Obrigatorio,   ///< null in a NOT NULL column (other values: Restricao)
    Restricao,     ///< foreign key or check constraint
    NaoAutorizado, ///< no permission on the object
    ValorInvalido, ///< value too long or out of range
    Geral,         ///< everything else: texts raised by triggers and procedures
};

/// Firebird SQLCODEs and how each is translated; codes not listed are general errors.
const struct
{
    int sqlCode;
    Regra regra;
} kCodigos[] = {
    {-803, Regra::Chave},      {-625, Regra::Obrigatorio},   {-530, Regra::Restricao},
    {-297, Regra::Restricao},  {-551, Regra::NaoAutorizado}, {-802, Regra::ValorInvalido},
    {-413, Regra::ValorInvalido},
};

const QString kRegistroCadastrado = QStringLiteral("Registro já cadastrado");
// The trailing space matters: the column's label is appended directly after it.
const QString kCampoObrigatorio = QStringLiteral("Campo de Digitação Obrigatória não Informado: ");
// Ends in a space because regraRestricao may append the constraint's code, as in "Violadas [
// FKPEDIDO ]".
const QString kRegrasVioladas = QStringLiteral("Operação não Pode ser Realizada - Regras de Dados estão sendo Violadas ");
const QString kNaoAutorizado = QStringLiteral("Usuário Não Autorizado");
// TrataExcecao compares the translated message with this constant to decide whether to add the
// focused box's caption, so the rule and the handler must share it.
const QString kValorInvalido = QStringLiteral("Valor Inválido");
const QString kInvalidoSufixo = QStringLiteral(" Inválido");

/// Referential rules of the item structure, named RR_ + six letters.
const struct
{
    // Must be exactly nine characters, since regraGeral cuts nine from the engine's text and
    // compares the whole piece.
    const char *nome;
    const char *mensagem;
} kRegrasRR[] = {
    {"RR_ITMPAI", "Item com Estrutura Cadastrada"},
    {"RR_ITMFIL", "Item Utilizado em Estrutura"},
    {"RR_ITMORD", "Ordens Vinculadas ao Item"},
};

Regra regraDoCodigo(int sqlCode)
{
    for (const auto &c : kCodigos)
        if (c.sqlCode == sqlCode)
            return c.regra;
    return Regra::Geral;
}

// An empty text still gives a list of one empty entry, so callers may use first() without testing
// the size.
QStringList entradas(const QString &texto) { return texto.split(QStringLiteral(" - ")); }

/// Text between the first "##" and the next; empty when there is no second mark.
QString entreMarcas(const QString &s)
{
    const int a = s.indexOf(QLatin1String("##"));
    const int b = s.indexOf(QLatin1String("##"), a + 2);
    return b < 0 ? QString() : s.mid(a + 2, b - a - 2);
}

/// The message of an exception raised by a trigger or procedure, without its number, name and
/// the "At trigger ..." place; read on the engine's whole text, so a message holding " - " stays
/// one line.
QString textoDaExcecao(const QString &inteira)
{
    // Drops the number and, when one follows, the name: "exception 5 - EX_SALDO - Saldo
    // insuficiente" leaves "Saldo insuficiente". The name must be a single word closed by " - ".
    static const QRegularExpression cabeca(QStringLiteral(R"re(^exception \d+ - (?:[^\s]+ - )?)re"));
    // The text is cut at the first such place, which also removes the call stack entries after it.
    static const QRegularExpression lugar(QStringLiteral(R"re( - At (?:trigger|procedure|block|function|line)\b)re"));
    QString texto = inteira;
    if (const auto m = cabeca.match(texto); m.hasMatch())
        texto = texto.mid(m.capturedLength());
    if (const auto m = lugar.match(texto); m.hasMatch())
        texto.truncate(m.capturedStart());
    // When cutting leaves nothing, the whole text is better than an empty message.
    return texto.isEmpty() ? inteira : texto;
}

/// The rules of texts raised by the database's triggers, procedures and named rules. The "##",
/// "exception", "ORA-20000" and "RR_" rules read the engine's whole text; the others its
/// entries one per line.
QString regraGeral(const QString &inteira, const QString &msg, const AmbienteTraducao &amb)
{
    // Once one of these words is found the answer comes from this block, even an empty one; the
    // RR_, VC_ and TDL_ rules below are then not tried. An empty answer makes TraduzErroBanco show
    // the code and the engine's text, and regraRestricao its general message.
    if (inteira.contains(QLatin1String("ORA-20000")) || inteira.contains(QLatin1String("multiple"))
        || inteira.contains(QLatin1String("#R#")) || inteira.contains(QLatin1String("exception"))) {
        // Tested before "exception" so that a trigger's message marked with "##" yields just the
        // marked part, without the exception's heading.
        if (inteira.contains(QLatin1String("##")))
            return entreMarcas(inteira);
        if (inteira.contains(QLatin1String("exception")))
            return textoDaExcecao(inteira);
        // The message runs from after "ORA-20000: " (11 characters) to the next "ORA". In
        // "ORA-20000: Saldo ORA-06512", ini is 11 and fim is 17, giving "Saldo ". Without
        // ORA-20000 it starts at position 10; without a closing "ORA" the result is empty.
        const int ora = inteira.indexOf(QLatin1String("ORA-20000"));
        const int ini = ora < 0 ? 10 : ora + 11;
        const int fim = inteira.indexOf(QLatin1String("ORA"), ini);
        return fim < 0 ? QString() : inteira.mid(ini, fim - ini);
    }
    if (const int rr = inteira.indexOf(QLatin1String("RR_")); rr >= 0) {
        const QString nome = inteira.mid(rr, 9);
        for (const auto &r : kRegrasRR)
            if (nome == QLatin1String(r.nome))
                return QString::fromUtf8(r.mensagem);
        // A rule missing from the table is shown with the engine's whole text.
        return inteira;
    }
    // The four characters after "VC_" are taken as the column: "VC_NOME" gives "NOME Inválido", or
    // the column's label in place of NOME when the environment supplies one.
    if (const int vc = msg.indexOf(QLatin1String("VC_")); vc >= 0) {
        const QString coluna = msg.mid(vc + 3, 4);
        return (amb.rotuloDoCampo ? amb.rotuloDoCampo(coluna) : coluna) + kInvalidoSufixo;
    }
    // The message starts 12 characters after the beginning of "TDL_" and must end at a line break.
    // Since msg has one entry per line, a match in the last entry has no break after it and gives
    // an empty answer.
    if (const int tdl = msg.indexOf(QLatin1String("TDL_")); tdl >= 0) {
        const int lf = msg.indexOf(QLatin1Char('\n'), tdl + 12);
        return lf < 0 ? QString() : msg.mid(tdl + 12, lf - tdl - 12);
    }
    return {};
}

/// Column named by `validation error for column "T"."C", ...` (or `column C, ...`).
QString colunaDaValidacao(const QString &texto)
{
    // The table part is optional and the quotes are left out of the capture: column
    // "TSTCLI"."NOMCLI" and column NOMCLI both give NOMCLI. The capture stops at a quote, comma,
    // dot or space.
    static const QRegularExpression re(QStringLiteral(R"re(column\s+(?:"[^"]*"\.)?"?([^",.\s]+)"?)re"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Looks for a message in three steps: a constraint without "FK" in its name goes to regraGeral, a
// foreign key is looked up through buscaMensagem, and what finds no text gets the general message
// with the key's code. Only the lookup can fill campo, which later decides where the focus goes.
ErroTraduzido regraRestricao(const QString &texto, const QStringList &partes, const AmbienteTraducao &amb)
{
    static const QRegularExpression re(
        QStringLiteral(R"re(constraint\s+"?([^"\s]+)"?\s+on\s+(?:view\s+or\s+)?table\s+"?([^"\s]+)"?)re"));
    const auto m = re.match(texto);
    const QString restricao = m.hasMatch() ? m.captured(1) : QString();
    const int fk = restricao.indexOf(QLatin1String("FK"));
    // Also taken when the pattern did not match, because restricao is then empty. Check
    // constraints and triggers raising a named rule are answered here.
    if (fk < 0) {
        const QString geral = regraGeral(texto, partes.join(QLatin1Char('\n')), amb);
        return {geral.isEmpty() ? kRegrasVioladas : geral, {}};
    }
    // Anything before "FK" is dropped, since the positions below and the lookup count from there.
    const QString codigo = restricao.mid(fk);
    // Starts as the table the engine named and stays so unless the active form writes one of the
    // tables spelled in the key's name.
    QString tabela = m.captured(2);
    if (amb.tabelaGravadaNoForm) {
        // The name is read as FK, six letters, one separator, six letters: FKPEDIDO_CLIENT gives
        // PEDIDO and CLIENT. There is no break, so the second wins when the form writes both. A
        // short name gives an empty candidate, which is skipped.
        for (const QString &candidata : {codigo.mid(2, 6), codigo.mid(9, 6)})
            if (!candidata.isEmpty() && amb.tabelaGravadaNoForm(candidata))
                tabela = candidata;
    }
    if (amb.buscaMensagem) {
        const auto linha = amb.buscaMensagem(codigo, tabela);
        // A row with a blank message counts as no row, so the user still gets the general text.
        if (linha && !linha->desMsg.trimmed().isEmpty())
            return {linha->desMsg, linha->cmpMsg.trimmed()};
    }
    return {kRegrasVioladas + QStringLiteral("[ ") + codigo + QStringLiteral(" ]"), {}};
}

// ---- other exceptions ----------------------------------------------------------------

enum class Compara { Igual, Contem };

/// Messages of the dataset layer and the platform, by their text; first match wins.
const struct
{
    // Order matters here: the exact "empty dataset" text must come before the Contem row with the
    // same words, which would otherwise catch it and give the other message.
    Compara compara;
    const char *texto;
    const char *mensagem;
    const char *tipo;
} kTextos[] = {
    {Compara::Igual, "Cannot perform this operation on a closed dataset",
     "\nConexão com o Banco de Dados não pode ser Realizada", "I"},
    {Compara::Igual, "Cannot perform this operation on an empty dataset", "Exclusão Inválida\nRegistro Vazio", "E"},
    {Compara::Igual, "Invalid input value.  Use escape key to abandon changes", "Data Inválida", "I"},
    {Compara::Contem, "Cannot perform this operation on an empty dataset",
     "Não foram Encontrados Registros para Executar a Operação", "E"},
};

QString semPrefixo(const QString &texto, const QString &marca)
{
    // The caller has already checked that the mark is present.
    return texto.mid(texto.indexOf(marca));
}

void mostraErroPadrao(const QString &texto)
{
    MostraAviso(QMessageBox::Critical, TituloAplicacao(), texto);
}

/// The layout under `raiz` that holds `w` as one of its own items.
QLayout *layoutDe(QLayout *raiz, const QWidget *w)
{
    // A null root ends the recursion: item->layout() is null for an item that holds a widget or a
    // spacer.
    if (!raiz)
        return nullptr;
    for (int i = 0; i < raiz->count(); ++i) {
        QLayoutItem *item = raiz->itemAt(i);
        // w must not be null, as items without a widget would then match. Nested layouts are
        // searched, but not the layouts of child widgets.
        if (item->widget() == w)
            return raiz;
        if (QLayout *achou = layoutDe(item->layout(), w))
            return achou;
    }
    return nullptr;
}

QString textoDoRotulo(const QWidget *w)
{
    // qobject_cast accepts null, so callers can pass a neighbour that does not exist or is no
    // label and get an empty text.
    const auto *l = qobject_cast<const QLabel *>(w);
    if (!l)
        return {};
    QString t = l->text();
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    // "&Nome: " becomes "Nome"; the second trim removes a space that stood before the colon.
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

/// An invalid value met while the person was in a box names that box.
QString nomeiaCaixa(const QString &mensagem)
{
    // With no focus, or a focused widget that is no input box, the caption is empty and the
    // message stays as it was.
    const QString rotulo = RotuloDaCaixa(QApplication::focusWidget());
    return rotulo.isEmpty() ? mensagem : QStringLiteral("%1 em \"%2\".").arg(mensagem, rotulo);
}

void focaEditorDoCampo(const QString &mensagem, const QString &coluna)
{
    if (QWidget *form = FormAtivo()) {
        for (ThDBEdit *ed : form->findChildren<ThDBEdit *>()) {
            // ErroNoCampo ends in the silent abort, and that is what leaves the loop; there is no
            // return after it. Disabled editors are passed over because they cannot take the
            // focus.
            if (ed->dataField().compare(coluna, Qt::CaseInsensitive) == 0 && ed->isEnabled())
                ErroNoCampo(mensagem, ed);
        }
    }
    // Reached when no enabled editor is bound to the column or there is no form: the message is
    // shown without an editor.
    ErroNoCampo(mensagem);
}
}

ErroTraduzido TraduzErroBanco(int sqlCode, const QString &textoMotor, const AmbienteTraducao &amb)
{
    const QStringList partes = entradas(textoMotor);
    const QString msg = partes.join(QLatin1Char('\n'));
    ErroTraduzido r;
    switch (regraDoCodigo(sqlCode)) {
    case Regra::Chave:
        r.mensagem = kRegistroCadastrado + QStringLiteral("\r\n") + partes.first();
        break;
    case Regra::Obrigatorio:
        // The same SQLCODE covers other rejected values too; the engine's text for a null carries
        // this marker, and only then is the column named.
        if (textoMotor.contains(QLatin1String("*** null ***"))) {
            r.campo = colunaDaValidacao(textoMotor);
            r.mensagem = kCampoObrigatorio
                         + (r.campo.isEmpty() ? QString() : amb.rotuloDoCampo ? amb.rotuloDoCampo(r.campo) : r.campo);
        } else {
            r.mensagem = kRegrasVioladas;
        }
        break;
    case Regra::Restricao:
        r = regraRestricao(textoMotor, partes, amb);
        break;
    case Regra::NaoAutorizado:
        r.mensagem = kNaoAutorizado;
        break;
    case Regra::ValorInvalido:
        r.mensagem = kValorInvalido;
        break;
    case Regra::Geral:
        r.mensagem = regraGeral(textoMotor, msg, amb);
        break;
    }
    // A rule without an answer must not show an empty box. Code -104 with "A - B - C" gives "-104:
    // A", a blank line, then B and C on lines of their own.
    if (r.mensagem.isEmpty()) {
        r.mensagem = QString::number(sqlCode) + QStringLiteral(": ") + partes.first() + QLatin1Char('\n');
        for (int i = 1; i < partes.size(); ++i)
            r.mensagem += QLatin1Char('\n') + partes[i];
    }
    return r;
}

QString TraduzErroConexao(const QString &textoMotor, const DestinoConexao &d)
{
    // "host:path" names a server; a path alone (or a drive letter) is a local file.
    QString host, arquivo = d.servidor.trimmed();
    // A colon at position 1 is a drive letter, so "C:\dados.fdb" stays whole. "srv:/dados.fdb" has
    // it at 3 and splits into srv and /dados.fdb.
    if (const int dp = arquivo.indexOf(QLatin1Char(':')); dp > 1) {
        host = arquivo.left(dp);
        arquivo = arquivo.mid(dp + 1);
    }
    const QString usuario = d.usuario.trimmed().toUpper();
    const QString t = textoMotor;
    // The phrases are compared without case, and the tests below run in order: the first group
    // that matches decides the message.
    const auto tem = [&t](const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };

    if (tem("user name and password are not defined") || tem("Your login") || tem("login is not defined"))
        return QStringLiteral("O servidor do banco de dados não reconheceu o usuário %1 com a senha do banco.\n"
                              "Verifique se o usuário %1 existe no servidor%2 e a senha gravada no perfil de "
                              "conexão (%3).")
            .arg(usuario, host.isEmpty() ? QString() : QStringLiteral(" ") + host, d.arquivoPerfil);
    if (tem("Unable to complete network request") || tem("Connection refused") || tem("Failed to locate host"))
        return QStringLiteral("O servidor do banco de dados %1 não responde.\n"
                              "Verifique o nome do servidor e a rede, e se o Firebird está em execução nele.")
            .arg(host.isEmpty() ? d.servidor.trimmed() : host);
    // The server went away during the connection or the login's first reads (stopped, killed,
    // the network cut): the link is gone, not the settings.
    if (tem("Error reading data from the connection") || tem("Error writing data to the connection")
        || tem("connection shutdown") || tem("connection lost") || tem("Connection reset")
        || tem("connection rejected by remote interface") || tem("Broken pipe") || tem("database shutdown")
        || tem("Database is shutdown"))
        return QStringLiteral("A conexão com o servidor do banco de dados %1 foi interrompida.\n"
                              "Verifique se o Firebird está em execução nele e a rede, e entre novamente.")
            .arg(host.isEmpty() ? d.servidor.trimmed() : host);
    // A file that exists but may not be opened also says "Error while trying to open file";
    // excluding "Permission denied" lets it reach the next test, whose advice is about
    // permissions.
    if (tem("No such file or directory") || tem("database file appears corrupt") || tem("not a valid database")
        || (tem("Error while trying to open file") && !tem("Permission denied")))
        return QStringLiteral("Banco de dados não encontrado: %1\n"
                              "Verifique o caminho do banco de dados (%1)%2.")
            .arg(arquivo, host.isEmpty() ? QString() : QStringLiteral(" no servidor ") + host);
    if (tem("read-write access to database") || tem("readonly database") || tem("read-only database")
        || (tem("Permission denied") && tem("open")))
        return QStringLiteral("O banco de dados %1 não pode ser gravado (arquivo somente para leitura ou sem "
                              "permissão).\nVerifique as permissões do arquivo %1 e da sua pasta.")
            .arg(arquivo);
    // Keeps the engine's text at the end, since it tells which file or folder was refused.
    if (tem("operating system directive access failed") || tem("lock manager"))
        return QStringLiteral("O motor do banco de dados não pode usar a sua pasta de trabalho.\n"
                              "Verifique as permissões das pastas do Firebird (/tmp/firebird e a pasta do motor).\n\n%1")
            .arg(t);
    if (tem("no permission for"))
        return QStringLiteral("O usuário %1 não tem acesso ao banco de dados %2.\n"
                              "Verifique se o usuário recebeu o papel do programa (GRANT %3 TO USER %1).")
            .arg(usuario, arquivo, ConnectionParams::defaultRole());
    return QStringLiteral("Não foi possível conectar ao banco de dados %1.\n\n%2").arg(d.servidor.trimmed(), t);
}

std::optional<AvisoErro> TraduzExcecao(const std::exception &e, const std::function<QString(const QString &)> &rotulo)
{
    const QString texto = QString::fromUtf8(e.what());
    if (texto.contains(QLatin1String("Field")) && texto.contains(QLatin1String("must have a value"))) {
        // From "Field 'NOMCLI' must have a value" the name starts at 7, after "Field '", and the
        // next quote is at 13, giving NOMCLI. Without a closing quote the rest of the text is
        // taken.
        const QString s = semPrefixo(texto, QStringLiteral("Field"));
        const int fim = s.indexOf(QLatin1Char('\''), 7);
        const QString nome = s.mid(7, fim < 0 ? -1 : fim - 7);
        return AvisoErro{QStringLiteral("Digitação Obrigatória do Campo [") + (rotulo ? rotulo(nome) : nome)
                             + QStringLiteral("]"),
                         QStringLiteral("E")};
    }
    // Tested before the conversion types so that a refused value keeps its own text even when it
    // also belongs to one of them.
    if (dynamic_cast<const RefusedValueError *>(&e))
        return AvisoErro{texto, QStringLiteral("E")};
    // A number beyond what a decimal holds, met in a computation: the person's words, not the
    // library's.
    if (dynamic_cast<const std::overflow_error *>(&e))
        return AvisoErro{QStringLiteral("Valor Excede o Limite Permitido para o Campo."), QStringLiteral("E")};
    if (dynamic_cast<const ConversionError *>(&e) || dynamic_cast<const std::invalid_argument *>(&e))
        return AvisoErro{QStringLiteral("Conteúdo Inválido"), QStringLiteral("I")};
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return AvisoErro{QStringLiteral("Memória Insuficiente para a Operação"), QStringLiteral("I")};
    for (const auto &t : kTextos) {
        const QString padrao = QString::fromUtf8(t.texto);
        if (t.compara == Compara::Igual ? texto == padrao : texto.contains(padrao))
            return AvisoErro{QString::fromUtf8(t.mensagem), QString::fromLatin1(t.tipo)};
    }
    return std::nullopt;
}

void TrataExcecao(const std::exception &e)
{
    const auto *db = dynamic_cast<const DbError *>(&e);
    if (db && db->connectionLost()) {
        // One message while the server stays away: the failures that follow until the program
        // connects again say nothing more.
        if (Database::reportLostConnection()) {
            qInfo("TrataExcecao: %s", e.what());
            mostraErroPadrao(QString::fromUtf8(e.what()));
        }
        return;
    }
    // Code 0 means there is nothing to look up by SQLCODE, and a required field error has its own
    // wording; both go on to TraduzExcecao below.
    if (db && db->sqlCode() != 0 && !dynamic_cast<const RequiredFieldError *>(&e)) {
        const ErroTraduzido t = TraduzErroBanco(db->sqlCode(), db->engineText(), AmbienteDoFormAtivo());
        qInfo("TrataExcecao: %s", qPrintable(t.mensagem));
        // Only the bare invalid value message gets the box's caption; the other messages already
        // say what they are about. A filled campo moves the focus instead and ends in the silent
        // abort.
        if (t.campo.isEmpty())
            MostraMensagem(t.mensagem == kValorInvalido ? nomeiaCaixa(t.mensagem) : t.mensagem, QStringLiteral("E"));
        else
            focaEditorDoCampo(t.mensagem, t.campo);
        return;
    }
    if (const auto aviso = TraduzExcecao(e, RotuloDoCampo)) {
        qInfo("TrataExcecao: %s", qPrintable(aviso->mensagem));
        // "Conteúdo Inválido" becomes "Conteúdo Inválido em "Nome"." when the focused box has a
        // caption. A refused value is left out because its own text is shown.
        const bool conversao = dynamic_cast<const ConversionError *>(&e) || dynamic_cast<const std::invalid_argument *>(&e);
        MostraMensagem(conversao && !dynamic_cast<const RefusedValueError *>(&e) ? nomeiaCaixa(aviso->mensagem) : aviso->mensagem,
                       aviso->tipo);
        return;
    }
    qInfo("TrataExcecao: %s", e.what());
    mostraErroPadrao(QString::fromUtf8(e.what()));
}

void InstalaTratamentoErros() { Application::setErrorHandler(TrataExcecao); }

QWidget *FormAtivo()
{
    // Can be null when no window of the program is active or focused, so callers must test the
    // result.
    if (QWidget *w = QApplication::activeWindow())
        return w;
    if (QWidget *f = QApplication::focusWidget())
        return f->window();
    return nullptr;
}

QString RotuloDoCampo(const QString &nome)
{
    QString r = nome;
    if (QWidget *form = FormAtivo()) {
        for (Query *q : form->findChildren<Query *>()) {
            if (Field *f = q->findField(nome))
                r = f->displayLabel();
            // A query that knows the column but labels it with the same name does not stop the
            // search; a later query may have a real label.
            if (r != nome)
                break;
        }
    }
    return r;
}

QString RotuloDaCaixa(const QWidget *caixa)
{
    // The box itself, not the line edit inside a combo or a spin box.
    if (caixa && caixa->parentWidget()
        && (qobject_cast<const QComboBox *>(caixa->parentWidget()) || qobject_cast<const QAbstractSpinBox *>(caixa->parentWidget())))
        caixa = caixa->parentWidget();
    // Sorts out null and widgets that take no typed value before any search.
    if (!caixa
        || !(qobject_cast<const QLineEdit *>(caixa) || qobject_cast<const QAbstractSpinBox *>(caixa)
             || qobject_cast<const QComboBox *>(caixa) || qobject_cast<const QPlainTextEdit *>(caixa)
             || qobject_cast<const QTextEdit *>(caixa)))
        return {};
    // A buddy label is an explicit link, so it is preferred to anything guessed from position. A
    // buddy with a blank caption is ignored and the search goes on.
    for (const QLabel *l : caixa->window()->findChildren<QLabel *>())
        if (l->buddy() == caixa) {
            if (const QString t = textoDoRotulo(l); !t.isEmpty())
                return t;
        }
    if (QWidget *pai = caixa->parentWidget(); pai && pai->layout()) {
        // The box may sit in a layout nested inside its parent's, and neighbours make sense only
        // within the layout that holds it directly.
        QLayout *lay = layoutDe(pai->layout(), caixa);
        QString t;
        if (auto *form = qobject_cast<QFormLayout *>(lay)) {
            t = textoDoRotulo(form->labelForField(const_cast<QWidget *>(caixa)));
        } else if (auto *grade = qobject_cast<QGridLayout *>(lay)) {
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
            grade->getItemPosition(grade->indexOf(caixa), &linha, &coluna, &linhas, &colunas);
            // Guards the first row and column, where the neighbour's index would be -1, and cells
            // that are empty or hold a layout.
            const auto naPosicao = [grade](int l, int c) {
                QLayoutItem *i = l >= 0 && c >= 0 ? grade->itemAtPosition(l, c) : nullptr;
                return i ? i->widget() : nullptr;
            };
            // The left neighbour is tried first, then the one above. For a box at row 2, column 1
            // these are (2, 0) and (1, 1).
            t = textoDoRotulo(naPosicao(linha, coluna - 1));
            if (t.isEmpty())
                t = textoDoRotulo(naPosicao(linha - 1, coluna));
        } else if (lay) {
            // In a box layout the caption is the item just before: to the left in a row, above in
            // a column. For the first item the index is -1 and itemAt gives null.
            QLayoutItem *antes = lay->itemAt(lay->indexOf(caixa) - 1);
            t = textoDoRotulo(antes ? antes->widget() : nullptr);
        }
        if (!t.isEmpty())
            return t;
    }
    if (const auto *ed = qobject_cast<const ThDBEdit *>(caixa); ed && !ed->dataField().isEmpty()) {
        const QString r = RotuloDoCampo(ed->dataField());
        // RotuloDoCampo returns the name itself when it finds no label; a raw column name is no
        // caption, so it counts as none.
        if (r.compare(ed->dataField(), Qt::CaseInsensitive) != 0)
            return r;
    }
    return {};
}

std::optional<MensagemRestricao> BuscaMensagemRestricao(const QString &codMsg, const QString &tabMsg)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select DesMsg, CmpMsg From GerMsg Where CodMsg = :CodMsg and TabMsg = :TabMsg"),
                                 {{QStringLiteral("CodMsg"), codMsg}, {QStringLiteral("TabMsg"), tabMsg}});
    // No row is a normal answer: regraRestricao then falls back to its general message.
    if (!q.next())
        return std::nullopt;
    return MensagemRestricao{Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString()};
}

AmbienteTraducao AmbienteDoFormAtivo()
{
    AmbienteTraducao a;
    a.buscaMensagem = BuscaMensagemRestricao;
    a.rotuloDoCampo = RotuloDoCampo;
    // The form is looked up when the function is called, not when the environment is built.
    a.tabelaGravadaNoForm = [](const QString &tabela) {
        QWidget *form = FormAtivo();
        if (!form)
            return false;
        // The name is searched anywhere in the modify statement, with both sides in upper case, so
        // the case used in the SQL does not matter.
        for (Query *q : form->findChildren<Query *>())
            if (q->modifySql().toUpper().contains(tabela.toUpper()))
                return true;
        return false;
    };
    return a;
}
