#include "nfe/LeitorPedido.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include "nfe/RegistrosPedido.h"
#include "platform/files/Win1252.h"

namespace nfe {

QString ErroPedido::texto() const
{
    QString t = registro.isEmpty() ? QStringLiteral("Linha %1").arg(linha)
                                   : QStringLiteral("%1, linha %2").arg(registro).arg(linha);
    if (campo > 0)
        t += QStringLiteral(", campo %1").arg(campo);
    return t + QStringLiteral(": ") + mensagem;
}

QString RegistroLido::campo(int n) const
{
    return n >= 1 && n <= campos.size() ? campos.at(n - 1) : QString();
}

QVector<RegistroLido> PedidoLido::doCodigo(const QString &codigo) const
{
    QVector<RegistroLido> r;
    for (const RegistroLido &x : registros)
        if (x.codigo == codigo)
            r.append(x);
    return r;
}

namespace {

bool casa(const QString &padrao, const QString &valor)
{
    // A handful of patterns serve every field of every line: each is compiled once.
    thread_local QHash<QString, QRegularExpression> compiladas;
    auto it = compiladas.constFind(padrao);
    if (it == compiladas.constEnd())
        it = compiladas.insert(padrao, QRegularExpression(QRegularExpression::anchoredPattern(padrao)));
    return it->match(valor).hasMatch();
}

/// Why a field's text does not fit its declared kind; empty when it does.
QString defeitoDoCampo(const CampoPedido &f, const QString &v)
{
    static const QRegularExpression controle(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (v.contains(controle))
        return QStringLiteral("caractere de controle no campo");
    const bool branco = v.trimmed().isEmpty();
    switch (f.codificacao) {
    case Codificacao::Literal:
        if (v != f.literal)
            return QStringLiteral("\"%1\" onde se espera \"%2\"").arg(v, f.literal);
        break;
    case Codificacao::Texto:
    case Codificacao::TextoInteiro:
    case Codificacao::Simples:
    case Codificacao::TextoLivre:
        if (!branco && v.startsWith(u' '))
            return QStringLiteral("texto começa com espaço");
        break;
    case Codificacao::Digitos:
        if (!casa(QStringLiteral("[0-9]* *"), v))
            return QStringLiteral("\"%1\" não é um número alinhado à esquerda").arg(v);
        break;
    case Codificacao::Zeros:
        if (!branco && !casa(QStringLiteral("[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número completado com zeros").arg(v);
        break;
    case Codificacao::Numero:
    case Codificacao::DoisDigitos:
        if (!casa(QStringLiteral("[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número completado com zeros").arg(v);
        break;
    case Codificacao::NumeroDireita:
        if (!casa(QStringLiteral(" *[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número alinhado à direita").arg(v);
        break;
    case Codificacao::Valor:
        // A value cut to its field's width keeps fewer decimals ("100.0", "1000.").
        if (!casa(QStringLiteral(" *-?[0-9]+(\\.[0-9]{0,%1})?").arg(f.decimais), v))
            return QStringLiteral("\"%1\" não é um valor com %2 decimais alinhado à direita").arg(v).arg(f.decimais);
        break;
    case Codificacao::Data:
        if (!QDate::fromString(v, QStringLiteral("yyyy-MM-dd")).isValid())
            return QStringLiteral("\"%1\" não é uma data aaaa-mm-dd").arg(v);
        break;
    case Codificacao::DataHora:
        if (!QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            return QStringLiteral("\"%1\" não é um momento aaaa-mm-dd hh:mm:ss").arg(v);
        break;
    case Codificacao::DataBarra:
        if (!QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).isValid())
            return QStringLiteral("\"%1\" não é uma data dd/mm/aaaa").arg(v);
        break;
    case Codificacao::ComoEsta:
        if (f.soDigitos && !casa(QStringLiteral("[0-9]*"), v))
            return QStringLiteral("\"%1\" tem caracteres que não são dígitos").arg(v);
        break;
    }
    if (!f.permitidos.isEmpty() && !casa(f.permitidos, v))
        return QStringLiteral("\"%1\" não é um valor aceito").arg(v);
    return {};
}

bool byteIndefinido(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

void leLinha(const QByteArray &bytes, int numero, PedidoLido &pedido)
{
    auto erro = [&](const QString &registro, int campo, const QString &mensagem) {
        pedido.erros.append({registro, numero, campo, mensagem});
    };
    for (char c : bytes)
        if (byteIndefinido(c)) {
            erro({}, 0, QStringLiteral("byte 0x%1 fora do código Windows-1252")
                            .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper());
            return;
        }
    const QString linha = Win1252::decode(bytes);
    const RegistroPedido *r = registroPedido(linha.left(8));
    if (!r)
        r = registroPedido(linha.left(6));
    if (!r) {
        erro({}, 0, QStringLiteral("registro desconhecido \"%1\"").arg(linha.left(8)));
        return;
    }
    // Every field has its width; a field of variable width takes what the others leave.
    QVector<int> larguras;
    int fixos = 0;
    int variavel = -1;
    for (int i = 0; i < r->campos.size(); ++i) {
        const CampoPedido &f = r->campos.at(i);
        larguras.append(f.largura);
        if (f.variavel())
            variavel = i;
        else
            fixos += f.largura;
    }
    if (variavel >= 0) {
        const CampoPedido &f = r->campos.at(variavel);
        const int resta = int(linha.size()) - fixos;
        if (resta < f.larguraMinima || resta > f.largura)
            erro(r->codigo, 0, QStringLiteral("linha de %1 caracteres; o registro tem de %2 a %3")
                                   .arg(linha.size()).arg(fixos + f.larguraMinima).arg(fixos + f.largura));
        else
            larguras[variavel] = resta;
    } else if (linha.size() != fixos) {
        erro(r->codigo, 0, QStringLiteral("linha de %1 caracteres; o registro tem %2").arg(linha.size()).arg(fixos));
    }
    RegistroLido lido;
    lido.codigo = r->codigo;
    lido.linha = numero;
    int pos = 0;
    for (int i = 0; i < r->campos.size(); ++i) {
        const CampoPedido &f = r->campos.at(i);
        if (pos + larguras.at(i) > linha.size()) {
            erro(r->codigo, f.numero, QStringLiteral("campo ausente (%1)").arg(f.fonte));
            break;
        }
        const QString v = linha.mid(pos, larguras.at(i));
        pos += larguras.at(i);
        lido.campos.append(v);
        const QString defeito = defeitoDoCampo(f, v);
        if (!defeito.isEmpty())
            erro(r->codigo, f.numero,
                 f.fonte.isEmpty() ? defeito : QStringLiteral("%1 (%2)").arg(defeito, f.fonte));
    }
    pedido.registros.append(lido);
}

} // namespace

PedidoLido lePedido(const QByteArray &conteudo)
{
    PedidoLido pedido;
    qsizetype ini = 0;
    int numero = 0;
    while (ini < conteudo.size()) {
        ++numero;
        const qsizetype cr = conteudo.indexOf("\r\n", ini);
        const qsizetype fim = cr < 0 ? conteudo.size() : cr;
        QByteArray linha = conteudo.mid(ini, fim - ini);
        if (cr < 0)
            pedido.erros.append({{}, numero, 0, QStringLiteral("a última linha não termina com CR LF")});
        if (linha.contains('\r') || linha.contains('\n')) {
            pedido.erros.append({{}, numero, 0, QStringLiteral("quebra de linha sem CR LF no meio da linha")});
            linha.replace('\r', ' ').replace('\n', ' ');
        }
        leLinha(linha, numero, pedido);
        ini = cr < 0 ? conteudo.size() : cr + 2;
    }
    if (numero == 0)
        pedido.erros.append({{}, 0, 0, QStringLiteral("arquivo de requisição vazio")});
    return pedido;
}

PedidoLido lePedidoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        PedidoLido p;
        p.erros.append({{}, 0, 0, QStringLiteral("não foi possível ler %1: %2").arg(caminho, f.errorString())});
        return p;
    }
    return lePedido(f.readAll());
}

void verificaOrdemComercial(PedidoLido &pedido)
{
    const QVector<RegistroLido> &rs = pedido.registros;
    qsizetype i = 0;
    auto atual = [&]() { return i < rs.size() ? rs.at(i).codigo : QString(); };
    auto linhaAtual = [&]() { return i < rs.size() ? rs.at(i).linha : (rs.isEmpty() ? 0 : rs.last().linha + 1); };
    auto falta = [&](const char *codigo) {
        pedido.erros.append({QString::fromLatin1(codigo), linhaAtual(), 0,
                             QStringLiteral("registro %1 esperado aqui, encontrado \"%2\"")
                                 .arg(QString::fromLatin1(codigo), atual().isEmpty() ? QStringLiteral("fim do arquivo") : atual())});
    };
    auto um = [&](const char *codigo) {
        if (atual() == QLatin1String(codigo)) {
            ++i;
            return true;
        }
        falta(codigo);
        return false;
    };
    auto talvez = [&](const char *codigo) {
        if (atual() == QLatin1String(codigo))
            ++i;
    };
    auto varios = [&](const char *codigo) {
        while (atual() == QLatin1String(codigo))
            ++i;
    };
    if (!um(reg::Cabecalho))
        return;
    talvez(reg::Contingencia);
    if (!um(reg::Identificacao) || !um(reg::Emitente) || !um(reg::Destinatario))
        return;
    talvez(reg::Entrega);
    int item = 0;
    while (atual() == QLatin1String(reg::Produto)) {
        ++item;
        const QString esperado = QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0'));
        auto confere = [&](const RegistroLido &r) {
            if (r.campo(2) != esperado)
                pedido.erros.append({r.codigo, r.linha, 2,
                                     QStringLiteral("item \"%1\" onde se espera o item %2").arg(r.campo(2), esperado)});
        };
        confere(rs.at(i));
        ++i;
        if (!um(reg::InfAdicProduto))
            return;
        varios(reg::Lote);
        varios(reg::Medicamento);
        for (const char *c : {reg::ICMS, "", reg::IPI, reg::PISCOFINS}) {
            if (!*c) {
                talvez(reg::ICMSUFDestino);
                continue;
            }
            if (atual() != QLatin1String(c)) {
                falta(c);
                return;
            }
            confere(rs.at(i));
            ++i;
        }
    }
    if (item == 0)
        pedido.erros.append({QString::fromLatin1(reg::Produto), linhaAtual(), 0, QStringLiteral("nota sem itens")});
    if (!um(reg::Totais) || !um(reg::Transporte))
        return;
    talvez(reg::Exportacao);
    if (atual() == QLatin1String(reg::Fatura)) {
        ++i;
        varios(reg::Duplicata);
    }
    if (!um(reg::InfAdicionais))
        return;
    if (i < rs.size())
        pedido.erros.append({rs.at(i).codigo, rs.at(i).linha, 0, QStringLiteral("registro depois do QV0214")});
}

} // namespace nfe
