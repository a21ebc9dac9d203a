#include "NotaNFe.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include "nfe/ContratoNFe.h"
#include "nfe/RegistrosPedido.h"
#include "services/NFeUtil.h"

namespace standin {

namespace {

using nfe::PedidoLido;
using nfe::RegistroLido;

/// An amount field in cents; -1 when it does not read as an amount.
qint64 centavos(const QString &campo)
{
    static const QRegularExpression valor(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString t = campo.trimmed();
    if (!valor.match(t).hasMatch())
        return -1;
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    const QString dec = (ponto < 0 ? QString() : t.mid(ponto + 1)).leftJustified(2, QLatin1Char('0')).left(2);
    return inteira.toLongLong() * 100 + dec.toLongLong() * (t.startsWith(QLatin1Char('-')) ? -1 : 1);
}

QString linhaErro(const RegistroLido &r, int campo, const QString &mensagem)
{
    nfe::ErroPedido e;
    e.registro = r.codigo;
    e.linha = r.linha;
    e.campo = campo;
    e.mensagem = mensagem;
    return e.texto();
}

QString reais(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

/// A field as the XML takes it: trimmed, escapes of the request undone.
QString v(const RegistroLido &r, int n) { return semEscapes(r.campo(n).trimmed()); }

/// An amount as the layout writes it ("12.50"; "0.00" for a blank field).
QString valor(const RegistroLido &r, int n, int decimais = 2)
{
    const QString t = r.campo(n).trimmed();
    if (t.isEmpty())
        return decimais == 2 ? QStringLiteral("0.00") : QStringLiteral("0.") + QString(decimais, QLatin1Char('0'));
    return t;
}

/// Writes an element only when its text is not empty.
void opcional(QXmlStreamWriter &x, const QString &nome, const QString &texto)
{
    if (!texto.isEmpty())
        x.writeTextElement(nome, texto);
}

QString dataBarraParaIso(const QString &t)
{
    const QString s = t.trimmed();
    return s.size() == 10 ? s.mid(6, 4) + QLatin1Char('-') + s.mid(3, 2) + QLatin1Char('-') + s.left(2) : s;
}

void endereco(QXmlStreamWriter &x, const QString &grupo, const RegistroLido &r, int lgr, int mun, int uf, int cep,
              int pais, int fone)
{
    x.writeStartElement(grupo);
    x.writeTextElement(QStringLiteral("xLgr"), v(r, lgr));
    x.writeTextElement(QStringLiteral("nro"), v(r, lgr + 1));
    opcional(x, QStringLiteral("xCpl"), v(r, lgr + 2));
    x.writeTextElement(QStringLiteral("xBairro"), v(r, lgr + 3));
    x.writeTextElement(QStringLiteral("cMun"), v(r, mun));
    x.writeTextElement(QStringLiteral("xMun"), v(r, mun + 1));
    x.writeTextElement(QStringLiteral("UF"), v(r, uf));
    if (cep > 0)
        x.writeTextElement(QStringLiteral("CEP"), v(r, cep));
    if (pais > 0) {
        x.writeTextElement(QStringLiteral("cPais"), QString::number(v(r, pais).toInt()));
        x.writeTextElement(QStringLiteral("xPais"), v(r, pais + 1));
    }
    if (fone > 0 && v(r, fone).toLongLong() != 0)
        x.writeTextElement(QStringLiteral("fone"), QString::number(v(r, fone).toLongLong()));
    x.writeEndElement();
}

/// CNPJ or CPF of a party: the CNPJ field when it holds a non-zero number, else the CPF field.
void documento(QXmlStreamWriter &x, const RegistroLido &r, int cnpj, int cpf)
{
    const QString a = v(r, cnpj);
    if (!a.isEmpty() && a.toLongLong() != 0)
        x.writeTextElement(QStringLiteral("CNPJ"), a);
    else if (cpf > 0 && !v(r, cpf).isEmpty() && v(r, cpf).toLongLong() != 0)
        x.writeTextElement(QStringLiteral("CPF"), v(r, cpf).right(11));
}

} // namespace

QString semEscapes(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

QString chaveDefinitiva(const QString &chaveProvisoria, int tipoEmissao, bool outra)
{
    QString codigo = chaveProvisoria.mid(35, 8);
    if (outra) {
        const qint64 c = (codigo.toLongLong() + 31415926) % 100000000;
        codigo = QStringLiteral("%1").arg(c, 8, 10, QLatin1Char('0'));
    }
    const QString base = chaveProvisoria.left(34) + QString::number(tipoEmissao) + codigo;
    return base + DigitoMod11(base);
}

QStringList validaPedido(const PedidoLido &lido, const ContextoPedido &contexto)
{
    PedidoLido pedido = lido;
    nfe::verificaOrdemComercial(pedido);
    // Every fault names its record: a fault of a whole line (its line end) takes the code of
    // the record on that line.
    QHash<int, QString> codigos;
    for (const RegistroLido &r : pedido.registros)
        codigos.insert(r.linha, r.codigo);
    QStringList erros;
    for (nfe::ErroPedido e : pedido.erros) {
        if (e.registro.isEmpty())
            e.registro = codigos.value(e.linha);
        erros << e.texto();
    }

    const QVector<RegistroLido> cab = pedido.doCodigo(QString::fromLatin1(nfe::reg::Cabecalho));
    const QVector<RegistroLido> ide = pedido.doCodigo(QString::fromLatin1(nfe::reg::Identificacao));
    if (cab.isEmpty() || ide.isEmpty()) {
        if (erros.isEmpty())
            erros << QStringLiteral("Requisição sem os registros QV0201 e QV0202.");
        return erros;
    }
    const RegistroLido &c = cab.first();
    const QString chave = c.campo(3).trimmed();
    if (chave != contexto.chaveConfig.trimmed())
        erros << linhaErro(c, 3, QStringLiteral("chave de acesso %1 difere da chave informada em Config.ini (%2).")
                                     .arg(chave, contexto.chaveConfig.trimmed()));
    if (!QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(chave).hasMatch())
        erros << linhaErro(c, 3, QStringLiteral("chave de acesso não tem 44 dígitos: \"%1\".").arg(chave));
    else if (DigitoMod11(chave.left(43)) != chave.right(1))
        erros << linhaErro(c, 3, QStringLiteral("dígito verificador da chave de acesso inválido (esperado %1).")
                                     .arg(DigitoMod11(chave.left(43))));
    const RegistroLido &i = ide.first();
    if (chave.size() == 44) {
        if (i.campo(2).trimmed() != chave.left(2))
            erros << linhaErro(i, 2, QStringLiteral("código da UF %1 difere da chave de acesso.").arg(i.campo(2)));
        if (i.campo(3).trimmed() != chave.mid(34, 9))
            erros << linhaErro(i, 3, QStringLiteral("código numérico %1 difere da chave de acesso (%2).")
                                         .arg(i.campo(3), chave.mid(34, 9)));
        if (i.campo(15).trimmed() != chave.right(1))
            erros << linhaErro(i, 15, QStringLiteral("dígito verificador %1 difere da chave de acesso (%2).")
                                          .arg(i.campo(15), chave.right(1)));
        if (i.campo(8).trimmed().toLongLong() != chave.mid(25, 9).toLongLong())
            erros << linhaErro(i, 8, QStringLiteral("número da nota %1 difere da chave de acesso.").arg(i.campo(8)));
    }
    if (contexto.numero > 0 && i.campo(8).trimmed().toLongLong() != contexto.numero)
        erros << linhaErro(i, 8, QStringLiteral("número da nota %1 difere do número do pedido (%2).")
                                     .arg(i.campo(8).trimmed())
                                     .arg(contexto.numero));
    const bool temContingencia = !pedido.doCodigo(QString::fromLatin1(nfe::reg::Contingencia)).isEmpty();
    if (contexto.contingencia && !temContingencia)
        erros << linhaErro(c, 0, QStringLiteral("requisição de contingência sem o registro QV1201."));

    // The products total equals the sum of the items; the instalments add up to the invoice.
    qint64 soma = 0;
    for (const RegistroLido &p : pedido.doCodigo(QString::fromLatin1(nfe::reg::Produto)))
        soma += qMax<qint64>(0, centavos(p.campo(13)));
    for (const RegistroLido &t : pedido.doCodigo(QString::fromLatin1(nfe::reg::Totais)))
        if (centavos(t.campo(6)) != soma)
            erros << linhaErro(t, 6, QStringLiteral("total dos produtos %1 difere da soma dos itens (%2).")
                                         .arg(t.campo(6).trimmed(), reais(soma)));
    // Freight, insurance and other expenses of the items add up to the totals record's.
    struct Parcela { int campoItem; int campoTotal; const char *nome; };
    for (const Parcela &pc : {Parcela{18, 7, "frete"}, Parcela{19, 8, "seguro"}, Parcela{20, 14, "outras despesas"}}) {
        qint64 itens = 0;
        for (const RegistroLido &p : pedido.doCodigo(QString::fromLatin1(nfe::reg::Produto)))
            itens += centavos(p.campo(pc.campoItem));
        for (const RegistroLido &t : pedido.doCodigo(QString::fromLatin1(nfe::reg::Totais)))
            if (centavos(t.campo(pc.campoTotal)) != itens)
                erros << linhaErro(t, pc.campoTotal, QStringLiteral("%1 do total %2 difere da soma dos itens (%3).")
                                                         .arg(QString::fromLatin1(pc.nome), t.campo(pc.campoTotal).trimmed(),
                                                              reais(itens)));
    }
    const QVector<RegistroLido> fatura = pedido.doCodigo(QString::fromLatin1(nfe::reg::Fatura));
    const QVector<RegistroLido> duplicatas = pedido.doCodigo(QString::fromLatin1(nfe::reg::Duplicata));
    if (!fatura.isEmpty() && !duplicatas.isEmpty()) {
        qint64 parcelas = 0;
        for (const RegistroLido &d : duplicatas)
            parcelas += qMax<qint64>(0, centavos(d.campo(8)));
        if (parcelas != centavos(fatura.first().campo(5)))
            erros << linhaErro(fatura.first(), 5, QStringLiteral("valor líquido da fatura %1 difere da soma das "
                                                                 "duplicatas (%2).")
                                                      .arg(fatura.first().campo(5).trimmed(), reais(parcelas)));
    }
    return erros;
}

QByteArray montaNfeProc(const PedidoLido &pedido, const QString &chave, int tipoEmissao, const Protocolo &protocolo)
{
    auto um = [&pedido](const char *codigo) {
        const QVector<RegistroLido> r = pedido.doCodigo(QString::fromLatin1(codigo));
        return r.isEmpty() ? RegistroLido() : r.first();
    };
    const RegistroLido ide = um(nfe::reg::Identificacao);
    const RegistroLido emi = um(nfe::reg::Emitente);
    const RegistroLido dest = um(nfe::reg::Destinatario);
    const RegistroLido tot = um(nfe::reg::Totais);
    const RegistroLido transp = um(nfe::reg::Transporte);
    const RegistroLido inf = um(nfe::reg::InfAdicionais);
    const RegistroLido cont = um(nfe::reg::Contingencia);

    QByteArray saida;
    QXmlStreamWriter x(&saida);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(0);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("nfeProc"));
    x.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeStartElement(QStringLiteral("NFe"));
    x.writeStartElement(QStringLiteral("infNFe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + chave);

    x.writeStartElement(QStringLiteral("ide"));
    x.writeTextElement(QStringLiteral("cUF"), chave.left(2));
    x.writeTextElement(QStringLiteral("cNF"), chave.mid(35, 8));
    x.writeTextElement(QStringLiteral("natOp"), v(ide, 4));
    x.writeTextElement(QStringLiteral("mod"), v(ide, 6));
    x.writeTextElement(QStringLiteral("serie"), v(ide, 7));
    x.writeTextElement(QStringLiteral("nNF"), QString::number(v(ide, 8).toLongLong()));
    x.writeTextElement(QStringLiteral("dhEmi"), v(ide, 9) + QStringLiteral("T00:00:00-03:00"));
    x.writeTextElement(QStringLiteral("tpNF"), v(ide, 11));
    x.writeTextElement(QStringLiteral("idDest"), QString::number(v(ide, 21).toInt()));
    x.writeTextElement(QStringLiteral("cMunFG"), v(ide, 12));
    x.writeTextElement(QStringLiteral("tpImp"), v(ide, 13));
    x.writeTextElement(QStringLiteral("tpEmis"), QString::number(tipoEmissao));
    x.writeTextElement(QStringLiteral("cDV"), chave.right(1));
    x.writeTextElement(QStringLiteral("tpAmb"), v(ide, 16));
    x.writeTextElement(QStringLiteral("finNFe"), v(ide, 17));
    x.writeTextElement(QStringLiteral("indFinal"), QString::number(v(ide, 22).toInt()));
    x.writeTextElement(QStringLiteral("indPres"), QString::number(v(ide, 23).toInt()));
    x.writeTextElement(QStringLiteral("procEmi"), v(ide, 18));
    x.writeTextElement(QStringLiteral("verProc"), (ide.campo(19) + ide.campo(20)).trimmed());
    if (!cont.codigo.isEmpty()) {
        x.writeTextElement(QStringLiteral("dhCont"), v(cont, 2).replace(QLatin1Char(' '), QLatin1Char('T'))
                                                         + QStringLiteral("-03:00"));
        x.writeTextElement(QStringLiteral("xJust"), v(cont, 3));
    }
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("emit"));
    documento(x, emi, 2, 3);
    x.writeTextElement(QStringLiteral("xNome"), v(emi, 4));
    opcional(x, QStringLiteral("xFant"), v(emi, 5));
    endereco(x, QStringLiteral("enderEmit"), emi, 6, 10, 12, 13, 14, 16);
    x.writeTextElement(QStringLiteral("IE"), v(emi, 17));
    opcional(x, QStringLiteral("IEST"), v(emi, 18));
    x.writeTextElement(QStringLiteral("CRT"), QStringLiteral("3"));
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("dest"));
    documento(x, dest, 2, 3);
    opcional(x, QStringLiteral("idEstrangeiro"), v(dest, 18));
    x.writeTextElement(QStringLiteral("xNome"), v(dest, 4));
    endereco(x, QStringLiteral("enderDest"), dest, 5, 9, 11, 12, 13, 15);
    x.writeTextElement(QStringLiteral("indIEDest"), v(dest, 19).isEmpty() ? QStringLiteral("9") : v(dest, 19));
    opcional(x, QStringLiteral("IE"), v(dest, 16));
    opcional(x, QStringLiteral("ISUF"), v(dest, 17));
    opcional(x, QStringLiteral("IM"), v(dest, 20));
    opcional(x, QStringLiteral("email"), v(dest, 21));
    x.writeEndElement();

    const RegistroLido ent = um(nfe::reg::Entrega);
    if (!ent.codigo.isEmpty()) {
        x.writeStartElement(QStringLiteral("entrega"));
        documento(x, ent, 2, 0);
        x.writeTextElement(QStringLiteral("xLgr"), v(ent, 3));
        x.writeTextElement(QStringLiteral("nro"), v(ent, 4));
        opcional(x, QStringLiteral("xCpl"), v(ent, 5));
        x.writeTextElement(QStringLiteral("xBairro"), v(ent, 6));
        x.writeTextElement(QStringLiteral("cMun"), v(ent, 7));
        x.writeTextElement(QStringLiteral("xMun"), v(ent, 8));
        x.writeTextElement(QStringLiteral("UF"), v(ent, 9));
        x.writeEndElement();
    }

    // The items: each product record opens an item; the records after it, up to the next
    // product, are its own.
    QList<QList<const RegistroLido *>> itens;
    for (const RegistroLido &r : pedido.registros) {
        if (r.codigo == QLatin1String(nfe::reg::Totais))
            break;
        if (r.codigo == QLatin1String(nfe::reg::Produto))
            itens.append({&r});
        else if (!itens.isEmpty())
            itens.last().append(&r);
    }
    for (const QList<const RegistroLido *> &item : itens) {
        const RegistroLido &p = *item.first();
        QMap<QString, const RegistroLido *> partes;
        QList<const RegistroLido *> lotes;
        for (const RegistroLido *r : item) {
            if (r->codigo == QLatin1String(nfe::reg::Lote) || r->codigo == QLatin1String(nfe::reg::Medicamento))
                lotes << r;
            else
                partes.insert(r->codigo, r);
        }
        x.writeStartElement(QStringLiteral("det"));
        x.writeAttribute(QStringLiteral("nItem"), QString::number(v(p, 2).toInt()));
        x.writeStartElement(QStringLiteral("prod"));
        x.writeTextElement(QStringLiteral("cProd"), v(p, 3));
        x.writeTextElement(QStringLiteral("cEAN"), v(p, 4).isEmpty() ? QStringLiteral("SEM GTIN") : v(p, 4));
        x.writeTextElement(QStringLiteral("xProd"), v(p, 5));
        x.writeTextElement(QStringLiteral("NCM"), v(p, 6));
        opcional(x, QStringLiteral("CEST"), v(p, 29));
        x.writeTextElement(QStringLiteral("CFOP"), v(p, 9));
        x.writeTextElement(QStringLiteral("uCom"), v(p, 10));
        x.writeTextElement(QStringLiteral("qCom"), valor(p, 11, 4));
        x.writeTextElement(QStringLiteral("vUnCom"), valor(p, 12, 4));
        x.writeTextElement(QStringLiteral("vProd"), valor(p, 13));
        x.writeTextElement(QStringLiteral("cEANTrib"), v(p, 14).isEmpty() ? QStringLiteral("SEM GTIN") : v(p, 14));
        x.writeTextElement(QStringLiteral("uTrib"), v(p, 15));
        x.writeTextElement(QStringLiteral("qTrib"), valor(p, 16, 4));
        x.writeTextElement(QStringLiteral("vUnTrib"), valor(p, 17, 4));
        for (const auto &[campo, nome] : {std::pair{18, "vFrete"}, {19, "vSeg"}, {21, "vDesc"}, {20, "vOutro"}})
            if (centavos(p.campo(campo)) > 0)
                x.writeTextElement(QString::fromLatin1(nome), valor(p, campo));
        x.writeTextElement(QStringLiteral("indTot"), QStringLiteral("1"));
        opcional(x, QStringLiteral("xPed"), v(p, 27));
        opcional(x, QStringLiteral("nItemPed"), v(p, 28));
        for (const RegistroLido *l : lotes) {
            x.writeStartElement(QStringLiteral("rastro"));
            x.writeTextElement(QStringLiteral("nLote"), v(*l, 2));
            x.writeTextElement(QStringLiteral("qLote"), valor(*l, 3, 3));
            x.writeTextElement(QStringLiteral("dFab"), dataBarraParaIso(l->campo(4)));
            x.writeTextElement(QStringLiteral("dVal"), dataBarraParaIso(l->campo(5)));
            x.writeEndElement();
        }
        for (const RegistroLido *l : lotes)
            if (l->codigo == QLatin1String(nfe::reg::Medicamento)) {
                x.writeStartElement(QStringLiteral("med"));
                x.writeTextElement(QStringLiteral("cProdANVISA"), QStringLiteral("ISENTO"));
                x.writeTextElement(QStringLiteral("vPMC"), valor(*l, 6));
                x.writeEndElement();
                break;
            }
        x.writeEndElement(); // prod

        x.writeStartElement(QStringLiteral("imposto"));
        if (centavos(p.campo(26)) > 0)
            x.writeTextElement(QStringLiteral("vTotTrib"), valor(p, 26));
        if (const RegistroLido *icms = partes.value(QString::fromLatin1(nfe::reg::ICMS))) {
            const QString cst = v(*icms, 4);
            x.writeStartElement(QStringLiteral("ICMS"));
            x.writeStartElement(cst.size() == 3 ? QStringLiteral("ICMSSN") + cst : QStringLiteral("ICMS") + cst);
            x.writeTextElement(QStringLiteral("orig"), v(*icms, 3));
            x.writeTextElement(cst.size() == 3 ? QStringLiteral("CSOSN") : QStringLiteral("CST"), cst);
            x.writeTextElement(QStringLiteral("modBC"), v(*icms, 5));
            if (centavos(icms->campo(6)) > 0)
                x.writeTextElement(QStringLiteral("pRedBC"), valor(*icms, 6));
            x.writeTextElement(QStringLiteral("vBC"), valor(*icms, 7));
            x.writeTextElement(QStringLiteral("pICMS"), valor(*icms, 8));
            x.writeTextElement(QStringLiteral("vICMS"), valor(*icms, 9));
            if (centavos(icms->campo(13)) > 0) {
                x.writeTextElement(QStringLiteral("vBCST"), valor(*icms, 10));
                x.writeTextElement(QStringLiteral("pICMSST"), valor(*icms, 11));
                x.writeTextElement(QStringLiteral("pMVAST"), valor(*icms, 12));
                x.writeTextElement(QStringLiteral("vICMSST"), valor(*icms, 13));
            }
            if (centavos(icms->campo(14)) > 0) {
                x.writeTextElement(QStringLiteral("vICMSDeson"), valor(*icms, 14));
                x.writeTextElement(QStringLiteral("motDesICMS"), QString::number(v(*icms, 15).toInt()));
            }
            if (centavos(icms->campo(17)) > 0) {
                x.writeTextElement(QStringLiteral("pCredSN"), valor(*icms, 16));
                x.writeTextElement(QStringLiteral("vCredICMSSN"), valor(*icms, 17));
            }
            x.writeEndElement();
            x.writeEndElement();
        }
        if (const RegistroLido *ipi = partes.value(QString::fromLatin1(nfe::reg::IPI))) {
            x.writeStartElement(QStringLiteral("IPI"));
            x.writeTextElement(QStringLiteral("cEnq"), v(*ipi, 3).isEmpty() ? QStringLiteral("999") : v(*ipi, 3));
            x.writeStartElement(QStringLiteral("IPITrib"));
            x.writeTextElement(QStringLiteral("CST"), v(*ipi, 7));
            x.writeTextElement(QStringLiteral("vBC"), valor(*ipi, 4));
            x.writeTextElement(QStringLiteral("pIPI"), valor(*ipi, 5));
            x.writeTextElement(QStringLiteral("vIPI"), valor(*ipi, 6));
            x.writeEndElement();
            x.writeEndElement();
        }
        if (const RegistroLido *pc = partes.value(QString::fromLatin1(nfe::reg::PISCOFINS))) {
            for (const auto &[grupo, cst, base] : {std::tuple{"PIS", 3, 5}, {"COFINS", 8, 10}}) {
                const QString g = QString::fromLatin1(grupo);
                x.writeStartElement(g);
                x.writeStartElement(g + QStringLiteral("Aliq"));
                x.writeTextElement(QStringLiteral("CST"), v(*pc, cst));
                x.writeTextElement(QStringLiteral("vBC"), valor(*pc, base));
                x.writeTextElement(QStringLiteral("p") + g, valor(*pc, base + 1));
                x.writeTextElement(QStringLiteral("v") + g, valor(*pc, base + 2));
                x.writeEndElement();
                x.writeEndElement();
            }
        }
        if (const RegistroLido *uf = partes.value(QString::fromLatin1(nfe::reg::ICMSUFDestino))) {
            x.writeStartElement(QStringLiteral("ICMSUFDest"));
            const char *nomes[] = {"vBCUFDest", "pFCPUFDest", "pICMSUFDest", "pICMSInter", "pICMSInterPart",
                                   "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet"};
            for (int n = 0; n < 8; ++n)
                x.writeTextElement(QString::fromLatin1(nomes[n]), valor(*uf, n + 2));
            x.writeEndElement();
        }
        x.writeEndElement(); // imposto
        if (const RegistroLido *ad = partes.value(QString::fromLatin1(nfe::reg::InfAdicProduto)))
            opcional(x, QStringLiteral("infAdProd"), v(*ad, 2));
        x.writeEndElement(); // det
    }

    x.writeStartElement(QStringLiteral("total"));
    x.writeStartElement(QStringLiteral("ICMSTot"));
    const char *totais[] = {"vBC", "vICMS", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
                            "vCOFINS", "vOutro", "vNF", "vTotTrib", "vICMSDeson", "vFCPUFDest", "vICMSUFDest",
                            "vICMSUFRemet"};
    for (int n = 0; n < 19; ++n)
        x.writeTextElement(QString::fromLatin1(totais[n]), valor(tot, n + 2));
    x.writeEndElement();
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("transp"));
    x.writeTextElement(QStringLiteral("modFrete"), v(transp, 2));
    if (!v(transp, 5).isEmpty()) {
        x.writeStartElement(QStringLiteral("transporta"));
        documento(x, transp, 3, 4);
        x.writeTextElement(QStringLiteral("xNome"), v(transp, 5));
        opcional(x, QStringLiteral("IE"), v(transp, 6));
        opcional(x, QStringLiteral("xEnder"), v(transp, 7));
        opcional(x, QStringLiteral("xMun"), v(transp, 8));
        opcional(x, QStringLiteral("UF"), v(transp, 9));
        x.writeEndElement();
    }
    if (!v(transp, 16).isEmpty()) {
        x.writeStartElement(QStringLiteral("veicTransp"));
        x.writeTextElement(QStringLiteral("placa"), v(transp, 16));
        x.writeTextElement(QStringLiteral("UF"), v(transp, 17));
        x.writeEndElement();
    }
    x.writeStartElement(QStringLiteral("vol"));
    x.writeTextElement(QStringLiteral("qVol"), QString::number(v(transp, 10).toLongLong()));
    opcional(x, QStringLiteral("esp"), v(transp, 11));
    opcional(x, QStringLiteral("marca"), v(transp, 12));
    opcional(x, QStringLiteral("nVol"), v(transp, 15));
    x.writeTextElement(QStringLiteral("pesoL"), valor(transp, 13, 3));
    x.writeTextElement(QStringLiteral("pesoB"), valor(transp, 14, 3));
    x.writeEndElement();
    x.writeEndElement();

    const RegistroLido fat = um(nfe::reg::Fatura);
    if (!fat.codigo.isEmpty()) {
        x.writeStartElement(QStringLiteral("cobr"));
        x.writeStartElement(QStringLiteral("fat"));
        x.writeTextElement(QStringLiteral("nFat"), v(fat, 2));
        x.writeTextElement(QStringLiteral("vOrig"), valor(fat, 3));
        x.writeTextElement(QStringLiteral("vDesc"), valor(fat, 4));
        x.writeTextElement(QStringLiteral("vLiq"), valor(fat, 5));
        x.writeEndElement();
        for (const RegistroLido &d : pedido.doCodigo(QString::fromLatin1(nfe::reg::Duplicata))) {
            x.writeStartElement(QStringLiteral("dup"));
            x.writeTextElement(QStringLiteral("nDup"), v(d, 2));
            x.writeTextElement(QStringLiteral("dVenc"), d.campo(3) + QLatin1Char('-') + d.campo(5) + QLatin1Char('-')
                                                            + d.campo(7));
            x.writeTextElement(QStringLiteral("vDup"), valor(d, 8));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeStartElement(QStringLiteral("pag"));
    x.writeStartElement(QStringLiteral("detPag"));
    x.writeTextElement(QStringLiteral("tPag"), fat.codigo.isEmpty() ? QStringLiteral("90") : QStringLiteral("15"));
    x.writeTextElement(QStringLiteral("vPag"), fat.codigo.isEmpty() ? QStringLiteral("0.00") : valor(tot, 15));
    x.writeEndElement();
    x.writeEndElement();

    const RegistroLido exp = um(nfe::reg::Exportacao);
    if (!inf.codigo.isEmpty() && !v(inf, 2).isEmpty()) {
        x.writeStartElement(QStringLiteral("infAdic"));
        x.writeTextElement(QStringLiteral("infCpl"), v(inf, 2));
        x.writeEndElement();
    }
    if (!exp.codigo.isEmpty()) {
        x.writeStartElement(QStringLiteral("exporta"));
        x.writeTextElement(QStringLiteral("UFSaidaPais"), v(exp, 2));
        x.writeTextElement(QStringLiteral("xLocExporta"), v(exp, 3));
        x.writeEndElement();
    }
    x.writeEndElement(); // infNFe
    x.writeEndElement(); // NFe

    x.writeStartElement(QStringLiteral("protNFe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    x.writeStartElement(QStringLiteral("infProt"));
    x.writeTextElement(QStringLiteral("tpAmb"), v(ide, 16));
    x.writeTextElement(QStringLiteral("verAplic"), QStringLiteral("QUARVEL-STANDIN"));
    x.writeTextElement(QStringLiteral("chNFe"), chave);
    x.writeTextElement(QStringLiteral("dhRecbto"), protocolo.dhRecbto);
    x.writeTextElement(QStringLiteral("nProt"), protocolo.numero);
    x.writeTextElement(QStringLiteral("cStat"), QString::number(protocolo.cStat));
    x.writeTextElement(QStringLiteral("xMotivo"), protocolo.xMotivo);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement(); // nfeProc
    x.writeEndDocument();
    return saida;
}

} // namespace standin
