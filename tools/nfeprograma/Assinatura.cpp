#include "Assinatura.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace standin {

namespace {

const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

/// libxmlsec1 and its crypto engine, set up once for the process.
bool iniciaXmlSec(QString *erro)
{
    static const bool ok = [] {
        xmlInitParser();
        return xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
               && xmlSecCryptoInit() >= 0;
    }();
    if (!ok)
        *erro = QStringLiteral("não foi possível iniciar a biblioteca de assinatura (libxmlsec1).");
    return ok;
}

xmlNodePtr comId(xmlNodePtr no, const xmlChar *id)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttrPtr a = xmlHasProp(no, x("Id"))) {
            xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            const bool igual = v && xmlStrEqual(v, id);
            xmlFree(v);
            if (igual)
                return no;
        }
        if (xmlNodePtr achado = comId(no->children, id))
            return achado;
    }
    return nullptr;
}

xmlNodePtr primeiro(xmlNodePtr no, const char *nome)
{
    for (; no; no = no->next) {
        if (no->type == XML_ELEMENT_NODE && xmlStrEqual(no->name, x(nome)))
            return no;
        if (xmlNodePtr achado = primeiro(no->children, nome))
            return achado;
    }
    return nullptr;
}

} // namespace

QByteArray assina(const QByteArray &xml, const QString &id, const Certificado &certificado, QString *erro, bool digVal)
{
    if (!iniciaXmlSec(erro))
        return {};
    if (!QFile::exists(certificado.certificado) || !QFile::exists(certificado.chave)) {
        *erro = QStringLiteral("certificado de teste não encontrado (%1, %2).").arg(certificado.certificado, certificado.chave);
        return {};
    }
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) {
        *erro = QStringLiteral("documento XML mal formado.");
        return {};
    }
    QByteArray saida;
    xmlSecDSigCtxPtr ctx = nullptr;
    const QByteArray idUtf8 = id.toUtf8();
    const QByteArray uri = "#" + idUtf8;
    const QByteArray arqChave = QFile::encodeName(certificado.chave);
    const QByteArray arqCert = QFile::encodeName(certificado.certificado);
    xmlNodePtr alvo = comId(xmlDocGetRootElement(doc), x(idUtf8.constData()));
    xmlNodePtr assinatura = nullptr;
    xmlNodePtr referencia = nullptr;
    if (!alvo || !alvo->parent) {
        *erro = QStringLiteral("elemento %1 não encontrado para assinar.").arg(id);
        goto fim;
    }
    xmlAddID(nullptr, doc, x(idUtf8.constData()), xmlHasProp(alvo, x("Id")));
    assinatura = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(alvo->parent, assinatura);
    referencia = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr, x(uri.constData()), nullptr);
    if (!referencia || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId)) {
        *erro = QStringLiteral("não foi possível montar a assinatura.");
        goto fim;
    }
    {
        xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
        xmlNodePtr dados = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
        if (!dados || !xmlSecTmplX509DataAddCertificate(dados)) {
            *erro = QStringLiteral("não foi possível montar a assinatura.");
            goto fim;
        }
    }
    ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecCryptoAppKeyLoad(arqChave.constData(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    if (!ctx->signKey || xmlSecCryptoAppKeyCertLoad(ctx->signKey, arqCert.constData(), xmlSecKeyDataFormatPem) < 0) {
        *erro = QStringLiteral("não foi possível ler o certificado de teste (%1).").arg(certificado.certificado);
        goto fim;
    }
    if (xmlSecDSigCtxSign(ctx, assinatura) < 0) {
        *erro = QStringLiteral("falha ao assinar o documento.");
        goto fim;
    }
    if (digVal) {
        xmlNodePtr prot = primeiro(xmlDocGetRootElement(doc), "infProt");
        xmlNodePtr digest = primeiro(assinatura, "DigestValue");
        xmlNodePtr cStat = prot ? primeiro(prot->children, "cStat") : nullptr;
        if (cStat && digest) {
            xmlChar *valor = xmlNodeGetContent(digest);
            xmlNodePtr novo = xmlNewDocNode(doc, prot->ns, x("digVal"), nullptr);
            xmlNodeAddContent(novo, valor);
            xmlAddPrevSibling(cStat, novo);
            xmlAddPrevSibling(cStat, xmlNewDocText(doc, x("\n")));
            xmlFree(valor);
        }
    }
    {
        xmlChar *bytes = nullptr;
        int tamanho = 0;
        xmlDocDumpMemoryEnc(doc, &bytes, &tamanho, "UTF-8");
        saida = QByteArray(reinterpret_cast<const char *>(bytes), tamanho);
        xmlFree(bytes);
    }
fim:
    if (ctx)
        xmlSecDSigCtxDestroy(ctx);
    xmlFreeDoc(doc);
    return saida;
}

} // namespace standin
