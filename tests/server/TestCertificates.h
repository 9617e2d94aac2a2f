/*
 * Creates an elliptic-curve certificate authority, writes its certificate to a folder and issues
 * server certificates with their keys as PEM files beside it. Make builds and signs both kinds,
 * with Extend adding the extensions, while the authority's own key stays in memory. A file that
 * cannot be written, a bad extension or a failed signature throws std::runtime_error. The files
 * are left in place when the object goes, so the folder's owner has to remove them.
 */
#pragma once
// A throw-away certificate authority and server certificates, made with libcrypto at test time.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace lakeside::test {

class TestCertificates {
public:
    struct Issued {
        std::string certificate, key;  // PEM files
    };

    // A new authority whose files go in `folder`.
    explicit TestCertificates(const std::string& folder) : folder_(folder) {
        caKey_.reset(EVP_EC_gen("P-256"));
        // With no issuer the certificate names itself and is signed with its own key; the empty
        // last argument leaves out alternative names.
        ca_.reset(Make(caKey_.get(), "Lakeside Test CA", nullptr, caKey_.get(), "critical,CA:TRUE", "critical,keyCertSign,cRLSign", ""));
        caFile_ = folder_ + "/ca.pem";
        WriteCertificate(ca_.get(), caFile_);
    }
    const std::string& caFile() const { return caFile_; }

    // A server certificate for the names (e.g. "DNS:localhost,IP:127.0.0.1"), signed by the
    // authority, or by itself when selfSigned.
    Issued Issue(const std::string& fileStem, const std::string& names, bool selfSigned = false) {
        Key key(EVP_EC_gen("P-256"));
        // Issuer and signing key switch together, because a certificate that names the authority
        // but is signed by another key would not verify.
        Cert cert(Make(key.get(), "lakeside test server", selfSigned ? nullptr : ca_.get(),
                       selfSigned ? key.get() : caKey_.get(), "critical,CA:FALSE", "critical,digitalSignature",
                       names));
        Issued out{folder_ + "/" + fileStem + ".pem", folder_ + "/" + fileStem + ".key"};
        WriteCertificate(cert.get(), out.certificate);
        FILE* f = std::fopen(out.key.c_str(), "w");
        // No cipher is given, so the key is stored unencrypted and loads without a password.
        if (!f || PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
            throw std::runtime_error("cannot write " + out.key);
        std::fclose(f);
        return out;
    }

private:
    // libcrypto objects have to be released by its own functions, not by delete.
    struct FreeKey {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct FreeCert {
        void operator()(X509* c) const { X509_free(c); }
    };
    using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
    using Cert = std::unique_ptr<X509, FreeCert>;

    static void Extend(X509* cert, X509* issuer, int nid, const std::string& value) {
        if (value.empty()) return;
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (!ext) throw std::runtime_error("bad certificate extension " + value);
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }

    // The caller owns the result. The signature covers all other fields, so signing comes last.
    X509* Make(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, const std::string& constraints,
               const std::string& usage, const std::string& names) {
        X509* cert = X509_new();
        // Versions count from zero: 2 means X.509 v3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial_);
        // Starting an hour back tolerates a clock that runs slightly behind.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : X509_get_subject_name(cert));
        Extend(cert, issuer, NID_basic_constraints, constraints);
        Extend(cert, issuer, NID_key_usage, usage);
        // "hash" is computed from the public key, which must be set by now.
        Extend(cert, issuer, NID_subject_key_identifier, "hash");
        Extend(cert, issuer, NID_subject_alt_name, names);
        if (X509_sign(cert, issuerKey, EVP_sha256()) <= 0) throw std::runtime_error("cannot sign a test certificate");
        return cert;
    }

    static void WriteCertificate(X509* cert, const std::string& file) {
        FILE* f = std::fopen(file.c_str(), "w");
        if (!f || PEM_write_X509(f, cert) != 1) throw std::runtime_error("cannot write " + file);
        std::fclose(f);
    }

    std::string folder_;
    long serial_ = 0;
    Key caKey_;
    Cert ca_;
    std::string caFile_;
};

}  // namespace lakeside::test
