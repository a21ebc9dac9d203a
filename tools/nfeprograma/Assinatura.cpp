/*
 * Signs one element of an XML document held in memory and returns the whole document serialised
 * again as UTF-8. `assina` parses the bytes into a libxml2 tree, finds the element by its Id,
 * hangs a signature template beside it and lets libxmlsec1 fill in the values; on request it then
 * copies the digest into another part of the tree. The library is started by the first call and
 * stays up for the process. The failures it checks for put a reason in `erro`, which must
 * therefore point to a string, and return empty bytes.
 */
#include "Assinatura.h"

#include <memory>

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
    // The static's initialiser runs on the first call only, and concurrent first calls wait for
    // it. A failure is remembered too: later calls fail without a new attempt.
    static const bool ok = [] {
        xmlInitParser();
        return xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
               && xmlSecCryptoInit() >= 0;
    }();
    if (!ok)
        *erro = QStringLiteral("não foi possível iniciar a biblioteca de assinatura (libxmlsec1).");
    return ok;
}

// Depth first, in document order: the node, its children, then its following siblings. The first
// exact match wins.
xmlNodePtr comId(xmlNodePtr no, const xmlChar *id)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttrPtr a = xmlHasProp(no, x("Id"))) {
            // libxml2 returns a copy here, so the comparison is kept before the copy is freed.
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

// The same walk by local name, ignoring namespaces. The starting node itself may match, and its
// following siblings are searched as well.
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
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET), xmlFreeDoc);
    if (!doc) {
        *erro = QStringLiteral("documento XML mal formado.");
        return {};
    }
    // These arrays own the bytes that the `x()` pointers refer to, so they need names that outlive
    // the calls. An id "NFe35" gives the reference "#NFe35".
    const QByteArray idUtf8 = id.toUtf8();
    const QByteArray uri = "#" + idUtf8;
    xmlNodePtr alvo = comId(xmlDocGetRootElement(doc.get()), x(idUtf8.constData()));
    if (!alvo || !alvo->parent) {
        *erro = QStringLiteral("elemento %1 não encontrado para assinar.").arg(id);
        return {};
    }
    // Without a DTD the parser does not treat `Id` as an identifier. Registering it lets the
    // "#..." reference resolve, so this has to come before signing.
    xmlAddID(nullptr, doc.get(), x(idUtf8.constData()), xmlHasProp(alvo, x("Id")));

    // The template: inclusive C14N, RSA-SHA1, one reference by Id with the enveloped-signature
    // and C14N transforms and a SHA-1 digest, the certificate in KeyInfo.
    xmlNodePtr assinatura = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    // From here the tree owns the signature and frees it with the document.
    xmlAddChild(alvo->parent, assinatura);
    xmlNodePtr referencia = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr, x(uri.constData()), nullptr);
    xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
    xmlNodePtr dados = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
    // Transforms run in the order they are added. The empty certificate node asks xmlsec to write
    // the key's certificate there when it signs.
    if (!referencia || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId) || !dados
        || !xmlSecTmplX509DataAddCertificate(dados)) {
        *erro = QStringLiteral("não foi possível montar a assinatura.");
        return {};
    }

    const std::unique_ptr<xmlSecDSigCtx, void (*)(xmlSecDSigCtxPtr)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    const QByteArray arqChave = QFile::encodeName(certificado.chave);
    const QByteArray arqCert = QFile::encodeName(certificado.certificado);
    // The context owns the key and destroys it; the certificate is attached to the key so that
    // KeyInfo can be filled.
    ctx->signKey = xmlSecCryptoAppKeyLoad(arqChave.constData(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    if (!ctx->signKey || xmlSecCryptoAppKeyCertLoad(ctx->signKey, arqCert.constData(), xmlSecKeyDataFormatPem) < 0) {
        *erro = QStringLiteral("não foi possível ler o certificado de teste (%1).").arg(certificado.certificado);
        return {};
    }
    if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0) {
        *erro = QStringLiteral("falha ao assinar o documento.");
        return {};
    }
    // The digest exists only after signing. `infProt` must lie outside the signed element, or this
    // insertion would invalidate the signature.
    if (digVal) {
        xmlNodePtr prot = primeiro(xmlDocGetRootElement(doc.get()), "infProt");
        xmlNodePtr digest = primeiro(assinatura, "DigestValue");
        // Starting at the children keeps the search inside `infProt`; starting at `prot` would run
        // on into its siblings.
        xmlNodePtr cStat = prot ? primeiro(prot->children, "cStat") : nullptr;
        if (cStat && digest) {
            xmlChar *valor = xmlNodeGetContent(digest);
            xmlNodePtr novo = xmlNewDocNode(doc.get(), prot->ns, x("digVal"), nullptr);
            xmlNodeAddContent(novo, valor);
            xmlAddPrevSibling(cStat, novo);
            xmlAddPrevSibling(cStat, xmlNewDocText(doc.get(), x("\n")));
            xmlFree(valor);
        }
    }
    xmlChar *bytes = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc.get(), &bytes, &tamanho, "UTF-8");
    const QByteArray saida(reinterpret_cast<const char *>(bytes), tamanho);
    xmlFree(bytes);
    return saida;
}

} // namespace standin
