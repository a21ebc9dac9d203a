#pragma once

// A commercial note as the request writer takes it, and a folder set up as the NF-e program's
// settings, reading, reply and DANFE folders: what the tests and the benchmark of the exchange
// with the NF-e program stand on.

#include <QDir>
#include <QTemporaryDir>

#include "nfe/ContratoNFe.h"
#include "nfe/DadosPedido.h"
#include "nfe/EscritorPedido.h"
#include "nfe/RegistrosPedido.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/NFeUtil.h"

namespace troca {

inline Decimal dec(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

/// Note n of the demo's NF-e company with `itens` items of 10.00 (quantity 2 × 5.00), two
/// instalments and a carrier. Its provisional key is made as the client makes it.
inline nfe::NotaPedido notaExemplo(int numero, int itens = 2)
{
    nfe::NotaPedido n;
    n.codEmp = 40;
    n.dteRes = QDate(2025, 3, 5);
    n.numRes = 2001;
    n.seqLib = 1;
    n.seqFat = 1;
    n.numero = numero;
    n.emissao = QDate(2025, 3, 5);
    n.chave = GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, n.emissao, 1, numero);
    n.lote = numero;
    n.naturezaOperacao = QStringLiteral("Venda de mercadoria");
    n.cfop = QStringLiteral("5102");
    n.integraFinanceiro = QStringLiteral("Sim");
    n.trbPis = QStringLiteral("01");
    n.trbCofins = QStringLiteral("01");
    n.emitente.sigUf = QStringLiteral("SP");
    n.emitente.cnpj = QStringLiteral("11222333000181");
    n.emitente.nome = QStringLiteral("Quarvel Demonstração & Cia Ltda");
    n.emitente.fantasia = QStringLiteral("DEMO NFE");
    n.emitente.logradouro = QStringLiteral("Rua das Flores");
    n.emitente.numero = QStringLiteral("100");
    n.emitente.bairro = QStringLiteral("Centro");
    n.emitente.municipio = {35, QStringLiteral("50308"), QStringLiteral("São Paulo")};
    n.emitente.cep = QStringLiteral("01001000");
    n.emitente.idPais = 1058;
    n.emitente.nomePais = QStringLiteral("Brasil");
    n.emitente.fone = QStringLiteral("1133334444");
    n.emitente.inscricaoEstadual = QStringLiteral("110042490114");
    n.destinatario.cnpj = QStringLiteral("44555666000181");
    n.destinatario.nome = QStringLiteral("Farmácia Boa Saúde Ltda");
    n.destinatario.idPais = 1058;
    n.destinatario.nomePais = QStringLiteral("Brasil");
    n.destinatario.inscricaoEstadual = QStringLiteral("123456789");
    n.destinatario.indicadorIE = QStringLiteral("1");
    n.cobranca.logradouro = QStringLiteral("Avenida Brasil");
    n.cobranca.numero = QStringLiteral("2000");
    n.cobranca.bairro = QStringLiteral("Jardim");
    n.cobranca.cidade = QStringLiteral("Campinas");
    n.cobranca.uf = QStringLiteral("SP");
    n.cobranca.cep = QStringLiteral("13010000");
    n.cobranca.municipio = {35, QStringLiteral("09502"), QStringLiteral("Campinas")};
    n.modalidadeFrete = 0;
    n.nomeTransportadora = QStringLiteral("Transportes Rápidos");
    n.cnpjTransportadora = QStringLiteral("77888999000181");
    n.volumes = 1;
    n.especie = QStringLiteral("Caixa");
    n.pesoLiquido = dec("1.5");
    n.pesoBruto = dec("2");
    n.observacao = QStringLiteral("Pedido do cliente 778");
    Decimal total;
    for (int i = 1; i <= itens; ++i) {
        nfe::ItemPedido it;
        it.numero = i;
        it.codClp = QStringLiteral("1");
        it.codGru = QStringLiteral("01");
        it.codSub = QStringLiteral("02");
        it.codPro = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        it.descricao = QStringLiteral("Parafuso sextavado item %1").arg(i);
        it.ncm = QStringLiteral("7318.15.00");
        it.cfop = QStringLiteral("5102");
        it.origem = QStringLiteral("0");
        it.situacao = QStringLiteral("00");
        it.unidade = QStringLiteral("UN");
        it.quantidade = dec("2");
        it.valorUnitario = dec("5");
        it.total = dec("10");
        it.aliqIcms = dec("18");
        it.basIcms = dec("10");
        it.totIcms = dec("1.8");
        it.cstIpi = QStringLiteral("50");
        it.trbIpi = QStringLiteral("999");
        it.cstPis = QStringLiteral("01");
        it.cstCofins = QStringLiteral("01");
        n.itens << it;
        total = total + it.total;
        n.totIcms = n.totIcms + it.totIcms;
    }
    n.totProdutos = total;
    n.basIcms = total;
    n.totNota = total;
    const Decimal metade = Decimal::fromUnits(total.units() * 50 / 100, total.scale());
    n.parcelas << nfe::ParcelaPedido{1, 30, QDate(2025, 4, 4), metade}
               << nfe::ParcelaPedido{2, 60, QDate(2025, 5, 4), total - metade};
    return n;
}

/// The note as a company under the Simples Nacional issues it: every item's situation a
/// CSOSN of 102 (no ICMS of its own on the note).
inline nfe::NotaPedido comoSimplesNacional(nfe::NotaPedido n)
{
    n.emitente.simplesNacional = true;
    for (nfe::ItemPedido &i : n.itens) {
        i.situacao = QStringLiteral("102");
        i.aliqIcms = i.basIcms = i.totIcms = Decimal();
    }
    n.basIcms = n.totIcms = Decimal();
    return n;
}

/// The request file's bytes of a note.
inline QByteArray pedidoDe(const nfe::NotaPedido &nota)
{
    return nfe::montaPedidoComercial(nota, nfe::ConfiguracaoPedido()).conteudo;
}

/// A request whose field `campo` of the first record `codigo` holds `valor` (as wide as the
/// field): a request the client's writer would not make, for the checks of the other side.
inline QByteArray trocaCampo(QByteArray pedido, const char *codigo, int campo, const QByteArray &valor)
{
    const nfe::RegistroPedido *r = nfe::registroPedido(QString::fromLatin1(codigo));
    if (!r || campo < 1 || campo > r->campos.size() || valor.size() != r->campos.at(campo - 1).largura)
        return {};
    qsizetype inicio = pedido.startsWith(codigo) ? 0 : pedido.indexOf(QByteArray("\r\n") + codigo);
    if (inicio < 0)
        return {};
    if (inicio > 0)
        inicio += 2;
    for (int k = 0; k < campo - 1; ++k)
        inicio += r->campos.at(k).largura;
    pedido.replace(inicio, valor.size(), valor);
    return pedido;
}

/// Settings and folders of the NF-e program in a temporary folder, the settings folder of
/// this process pointing there; the stand-in named as the program.
struct PastasNFe
{
    QTemporaryDir raiz;
    QString config, leitura, retorno, danfe;

    explicit PastasNFe(const QString &programa, int esperaSegundos = 60)
    {
        config = raiz.filePath(QStringLiteral("config"));
        leitura = raiz.filePath(QStringLiteral("leitura"));
        retorno = raiz.filePath(QStringLiteral("retorno"));
        danfe = raiz.filePath(QStringLiteral("danfe"));
        QDir().mkpath(config);
        Paths::setSettingsDir(config);
        Paths::setDataDir(raiz.filePath(QStringLiteral("dados")));
        IniFile ini(QDir(config).filePath(nfe::kIniPrograma));
        ini.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, leitura);
        ini.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, retorno);
        ini.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, danfe);
        ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg(QDir(config).filePath(nfe::kConfigIni));
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, programa);
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(esperaSegundos));
    }
    IniFile ini() const { return IniFile(QDir(config).filePath(nfe::kIniPrograma)); }
    IniFile configIni() const { return IniFile(QDir(config).filePath(nfe::kConfigIni)); }
};

} // namespace troca
