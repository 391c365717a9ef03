<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AboutUsUI</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>HellowDialog</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;The segment of slices change to be colorful&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Dilim bölümleri artık renkli gösteriliyor&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Added the function of Edge Flickering in slice&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Dilimlemeye kenar titreşimi işlevi eklendi&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Optimized the liquid level calibration process of the first generation printer&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Birinci nesil yazıcının sıvı seviyesi kalibrasyonu iyileştirildi&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Show and hide the  Manipulators &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Manipülatörleri göster ve gizle &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HollowUI</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Boşalt</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Kalınlık</translation>
    </message>
</context>
<context>
    <name>MeditChooseDialog</name>
    <message>
        <source>Model List</source>
        <translation>Model listesi</translation>
    </message>
    <message>
        <source>Keep original coordinates</source>
        <translation>Orijinal koordinatları koru</translation>
    </message>
    <message>
        <source>Please select at least one model to load.</source>
        <translation>Lütfen yüklenecek en az bir model seçin.</translation>
    </message>
</context>
<context>
    <name>OrvoCheckBoxItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>OrvoCompanyEditForm</name>
    <message>
        <source>Profile Settings</source>
        <translation>Profil ayarları</translation>
    </message>
    <message>
        <source>Manufacturer Settings</source>
        <translation>Üretici ayarları</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Yeni</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>İçe aktar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Yapılandırma dosyası (*.ocfg)</translation>
    </message>
    <message>
        <source>The Manufacturer cannot be deleted. At least one Manufacturer is required.</source>
        <translation>Üretici silinemez. En az bir üretici gerekli.</translation>
    </message>
    <message>
        <source>The Manufacturer name is not valid.</source>
        <translation>Üretici adı geçersiz.</translation>
    </message>
    <message>
        <source>The imported profile does not contain any manufacturer,please import it in Profile Settings.</source>
        <translation>İçe aktarılan profil hiçbir üretici içermiyor, lütfen Profil ayarlarından içe aktarın.</translation>
    </message>
    <message>
        <source>New Manufacturer</source>
        <translation>Yeni üretici</translation>
    </message>
</context>
<context>
    <name>OrvoCopyUI</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Çoğalt</translation>
    </message>
    <message>
        <source>Number of copies</source>
        <translation>Kopya sayısı</translation>
    </message>
</context>
<context>
    <name>OrvoCreateSupports</name>
    <message>
        <source>Generating Supports</source>
        <translation>Destekler oluşturuluyor</translation>
    </message>
    <message>
        <source>The support parameters cannot make supports: spacing, radii and head length must be positive.</source>
        <translation>Destek parametreleriyle destek oluşturulamaz: aralık, yarıçaplar ve baş uzunluğu pozitif olmalıdır.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the graphics driver gave no usable off-screen rendering.</source>
        <translation>Destekler oluşturulamıyor: grafik sürücüsü kullanılabilir ekran dışı çizim sağlamadı.</translation>
    </message>
</context>
<context>
    <name>OrvoDentalWin</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Otomatik yerleştir</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Aralık</translation>
    </message>
    <message>
        <source>Dental Model</source>
        <translation>Diş modeli</translation>
    </message>
</context>
<context>
    <name>OrvoDigHoleWidget</name>
    <message>
        <source>  mm</source>
        <translation>  mm</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Keep subtracted parts</source>
        <translation>Çıkarılan parçaları koru</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Şekil</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Silindir</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Küp</translation>
    </message>
    <message>
        <source>Hexahedron</source>
        <translation>Altıgen prizma</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Derinlik</translation>
    </message>
</context>
<context>
    <name>OrvoEditSupportUI</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mod</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Çap</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Baş uzunluğu</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Temas noktası boyutu</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>İkincil destekler</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tümünü kaldır</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Gelişmiş</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
</context>
<context>
    <name>OrvoExportSlice</name>
    <message>
        <source>Saving slice</source>
        <translation>Dilim kaydediliyor</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>OrvoFontWidget</name>
    <message>
        <source>Font</source>
        <translation>Yazı tipi</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Kalınlık</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Metin</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>Kabartma</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Gömme</translation>
    </message>
</context>
<context>
    <name>OrvoGeneralSupportUI</name>
    <message>
        <source>Generate</source>
        <translation>Oluştur</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>Kaldırma yüksekliği</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>5mm önerilir</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Aralık</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Çap</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Baş uzunluğu</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Temas noktası boyutu</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>İç</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Bağlantı</translation>
    </message>
    <message>
        <source>ADVANCED</source>
        <translation>GELİŞMİŞ</translation>
    </message>
    <message>
        <source>Collision Detect</source>
        <translation>Çarpışma algılama</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Desen</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Şekil</translation>
    </message>
    <message>
        <source>Head Type</source>
        <translation>Baş tipi</translation>
    </message>
    <message>
        <source>Base Type</source>
        <translation>Taban tipi</translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation>Taban kalınlığı</translation>
    </message>
    <message>
        <source>Title Angle</source>
        <translation>Eğim açısı</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Ağaç</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Tekli</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Nokta</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Doğrusal</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Tam</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Üçgen</translation>
    </message>
</context>
<context>
    <name>OrvoLoginWindow</name>
    <message>
        <source>Please enter email or password.</source>
        <translation>Lütfen e-posta veya şifre girin.</translation>
    </message>
    <message>
        <source>Network error, please try again.</source>
        <translation>Ağ hatası, lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. Please try again.</source>
        <translation>Girdiğiniz şifre yanlış. Lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>The account  you entered does not exit. Please try again.</source>
        <translation>Girdiğiniz hesap yok. Lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Bulut adresi güvenilir değil; açılmadı.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Giriş</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Beni hatırla</translation>
    </message>
    <message>
        <source>          Forgot Password</source>
        <translation>          Şifremi unuttum</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Kaydol</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Oturum aç</translation>
    </message>
    <message>
        <source>Open Cloud Link</source>
        <translation>Bulut bağlantısını aç</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Oturumu kapat</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>OrvoMainWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL hatası</translation>
    </message>
    <message>
        <source>Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>OpenGL sürümünüz grafiği göstermek için çok eski. OpenGL 2.1 veya üstü gerekli. Lütfen grafik sürücülerini güncelleyin.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>çıkış</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Yeni</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Farklı kaydet</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Dışa aktar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Geri al</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Yinele</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Çoğalt</translation>
    </message>
    <message>
        <source>Scan to Model</source>
        <translation>Taramadan modele</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Böl</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Boşalt</translation>
    </message>
    <message>
        <source>Hole</source>
        <translation>Delik</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiket</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>Yerleştir</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Onar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Döndürme</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Konum</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Destekler</translation>
    </message>
    <message>
        <source>ORVO Cloud</source>
        <translation>ORVO Bulut</translation>
    </message>
    <message>
        <source>login</source>
        <translation>giriş</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Tablaya indir</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Ortala</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X aynala</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y aynala</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z aynala</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>Geçerli projeyi kaydetmek ister misiniz?</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>STL dışa aktar</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Otomatik yerleştir</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Cannot open multiple OSLR files at the same time.</source>
        <translation>Aynı anda birden çok OSLR dosyası açılamaz.</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>Aynı anda birden çok proje dosyası açılamaz.</translation>
    </message>
    <message>
        <source>Cannot open multiple SLC files at the same time.</source>
        <translation>Aynı anda birden çok SLC dosyası açılamaz.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Bilgilendirme</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>Model çok büyük, baskı alanına sığacak şekilde küçültmek ister misiniz?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>Model çok küçük görünüyor, inç cinsinden olabilir. İnçten milimetreye ölçeklemek ister misiniz?</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Yeni proje</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Dosya hatası</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>Dosya bozuk ve açılamıyor.</translation>
    </message>
    <message>
        <source>Orvo Industrial is busy, try again later.</source>
        <translation>Orvo Industrial meşgul, daha sonra tekrar deneyin.</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Bilinmeyen yazıcı:</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>Model tamamen onarılamadı. Lütfen yazdırmadan önce dilim katmanlarını kontrol edin. </translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files (*.slc)</source>
        <translation>Tümü (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL dosyaları (*.stl);;OBJ dosyaları (*.obj);;3MF dosyaları (*.3mf);;AMF dosyaları (*.amf);;Orvo projesi (*.oprj);;Dilim dosyaları (*.oslr);;SLC dosyaları (*.slc)</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>Proje kaydedilemedi.</translation>
    </message>
    <message>
        <source>There is no free space left on the tray for these models. They were placed beside the others:</source>
        <translation>Tablada bu modeller için boş yer kalmadı. Diğerlerinin yanına yerleştirildiler:</translation>
    </message>
    <message>
        <source>Repair Failed. Please try another position.</source>
        <translation>Onarım başarısız. Lütfen başka bir konum deneyin.</translation>
    </message>
    <message>
        <source>Failed to dig holes. Please try another position.</source>
        <translation>Delik açılamadı. Lütfen başka bir konum deneyin.</translation>
    </message>
    <message>
        <source>Split Failed. Please try another position.</source>
        <translation>Bölme başarısız. Lütfen başka bir konum deneyin.</translation>
    </message>
    <message>
        <source>Label Failed. Please try another position.</source>
        <translation>Etiket eklenemedi. Lütfen başka bir konum deneyin.</translation>
    </message>
    <message>
        <source>Hollow Failed. Only one model can be hollowed out at a time!</source>
        <translation>Boşaltma başarısız. Aynı anda yalnızca bir model boşaltılabilir!</translation>
    </message>
    <message>
        <source>The font file %1 cannot be opened.</source>
        <translation>%1 yazı tipi dosyası açılamıyor.</translation>
    </message>
</context>
<context>
    <name>OrvoMainWindow</name>
    <message>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
    <message>
        <source>ORVO Vevazavi Version</source>
        <translation>ORVO Vevazavi sürümü</translation>
    </message>
    <message>
        <source> is already the latest version, no need to update.</source>
        <translation> zaten en son sürüm, güncelleme gerekmiyor.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Güncelleme mevcut</translation>
    </message>
    <message>
        <source>A new version of ORVO Vevazavi (v </source>
        <translation>ORVO Vevazavi&apos;nin yeni sürümü (v </translation>
    </message>
    <message>
        <source>) is available! 
Would you like to updrade now ?</source>
        <translation>) mevcut!
Şimdi yükseltmek ister misiniz?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>The download address is not trusted; it was not opened.</source>
        <translation>İndirme adresi güvenilir değil; açılmadı.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>Proje değiştirildi. Kapatmadan önce değişiklikleri kaydetmek istiyor musunuz? </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Dosya</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzen</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Görünüm</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Yeni</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <comment>keys</comment>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <comment>keys</comment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Son kullanılanlar</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Örnekler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <comment>keys</comment>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Farklı kaydet</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>STL dışa aktar</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <comment>keys</comment>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <comment>keys</comment>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Geri al</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Yinele</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>S</source>
        <comment>keys</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Döndürme</translation>
    </message>
    <message>
        <source>R</source>
        <comment>keys</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Konum</translation>
    </message>
    <message>
        <source>M</source>
        <comment>keys</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Destekler</translation>
    </message>
    <message>
        <source>G</source>
        <comment>keys</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tümünü seç</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <comment>keys</comment>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Seçimi kaldır</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Seçileni çoğalt</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <comment>keys</comment>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Seçileni sil</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>keys</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mirror X Selected</source>
        <translation>Seçileni X&apos;te aynala</translation>
    </message>
    <message>
        <source>Ctrl+Shift+X</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+X</translation>
    </message>
    <message>
        <source>Mirror Y Selected</source>
        <translation>Seçileni Y&apos;de aynala</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Y</translation>
    </message>
    <message>
        <source>Mirror Z Selected</source>
        <translation>Seçileni Z&apos;de aynala</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Perspective View</source>
        <translation>Perspektif görünüm</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <comment>keys</comment>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Soldan görünüm</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <comment>keys</comment>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Sağdan görünüm</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <comment>keys</comment>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Üstten görünüm</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>keys</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Önden görünüm</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <comment>keys</comment>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Show Manipulator</source>
        <translation>Manipülatörü göster</translation>
    </message>
    <message>
        <source>Show Side Panel </source>
        <translation>Yan paneli göster </translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <translation>Araç çubuğunu göster</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Build Platform-lite</source>
        <translation>Hafif baskı tablası</translation>
    </message>
    <message>
        <source>About ORVO Vevazavi</source>
        <translation>ORVO Vevazavi hakkında</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Çevrimiçi yardım</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Yenilikler</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Sürüm notları</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Güncellemeleri denetle</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Menüyü temizle</translation>
    </message>
    <message>
        <source>The update service could not be reached.</source>
        <translation>Güncelleme hizmetine ulaşılamadı.</translation>
    </message>
    <message>
        <source>There was a problem parsing printRequest file.</source>
        <translation>printRequest dosyası ayrıştırılırken bir sorun oluştu.</translation>
    </message>
    <message>
        <source>Element Files does not exist in printRequest file.</source>
        <translation>printRequest dosyasında Files öğesi yok.</translation>
    </message>
    <message>
        <source>Element File does not exist in printRequest file.</source>
        <translation>printRequest dosyasında File öğesi yok.</translation>
    </message>
    <message>
        <source>Element path does not exist in printRequest file.</source>
        <translation>printRequest dosyasında path öğesi yok.</translation>
    </message>
    <message>
        <source>Element path value is empty in printRequest file.</source>
        <translation>printRequest dosyasında path öğesinin değeri boş.</translation>
    </message>
    <message>
        <source>Element Material value is empty in printRequest file.</source>
        <translation>printRequest dosyasında Material öğesinin değeri boş.</translation>
    </message>
    <message>
        <source>Element Material does not exist in printRequest file.</source>
        <translation>printRequest dosyasında Material öğesi yok.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Dosya:</translation>
    </message>
    <message>
        <source> is not exist.</source>
        <translation> mevcut değil.</translation>
    </message>
</context>
<context>
    <name>OrvoMessageBox</name>
    <message>
        <source>Dialog</source>
        <translation>İletişim kutusu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
</context>
<context>
    <name>OrvoModeSpliteHelper</name>
    <message>
        <source>Splitting Model...</source>
        <translation>Model kesiliyor...</translation>
    </message>
</context>
<context>
    <name>OrvoModelDataToOffFormat</name>
    <message>
        <source>Splitting...</source>
        <translation>Bölünüyor...</translation>
    </message>
    <message>
        <source>Digging Hole...</source>
        <translation>Delik açılıyor...</translation>
    </message>
    <message>
        <source>Adding Label...</source>
        <translation>Etiket ekleniyor...</translation>
    </message>
    <message>
        <source>Adding Base...</source>
        <translation>Taban ekleniyor...</translation>
    </message>
    <message>
        <source>Repairing...</source>
        <translation>Onarılıyor...</translation>
    </message>
    <message>
        <source>Repairing......</source>
        <translation>Onarılıyor......</translation>
    </message>
</context>
<context>
    <name>OrvoModelInstanceManager</name>
    <message>
        <source>Repair Model</source>
        <translation>Modeli onar</translation>
    </message>
</context>
<context>
    <name>OrvoModelItemWidget</name>
    <message>
        <source>Needs Repair</source>
        <translation>Onarım gerekli</translation>
    </message>
</context>
<context>
    <name>OrvoModelLayout</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Otomatik yerleştir</translation>
    </message>
    <message>
        <source>Redirection</source>
        <translation>Yeniden yönlendir</translation>
    </message>
</context>
<context>
    <name>OrvoModelLoader</name>
    <message>
        <source>Loading</source>
        <translation>Yükleniyor</translation>
    </message>
</context>
<context>
    <name>OrvoModelRepair</name>
    <message>
        <source>Repairing</source>
        <translation>Onarılıyor</translation>
    </message>
</context>
<context>
    <name>OrvoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>Konum</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Tablaya indir</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Ortala</translation>
    </message>
    <message>
        <source> X</source>
        <translation> X</translation>
    </message>
    <message>
        <source> Y</source>
        <translation> Y</translation>
    </message>
    <message>
        <source> Z</source>
        <translation> Z</translation>
    </message>
    <message>
        <source>  mm</source>
        <translation>  mm</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigManager</name>
    <message>
        <source>The printer configuration in the settings folder %1 cannot be written. Changes to printers and profiles cannot be saved.</source>
        <translation>%1 ayar klasöründeki yazıcı yapılandırması yazılamıyor. Yazıcı ve profil değişiklikleri kaydedilemez.</translation>
    </message>
    <message>
        <source>The settings folder %1 cannot be used. The built-in printer catalogue is used; changes to printers and profiles cannot be saved.</source>
        <translation>%1 ayar klasörü kullanılamıyor. Yerleşik yazıcı kataloğu kullanılıyor; yazıcı ve profil değişiklikleri kaydedilemez.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.</source>
        <translation>%1 yazıcı yapılandırma dosyası okunamıyor (%2). Yerleşik yazıcı kataloğu kullanılıyor.</translation>
    </message>
    <message>
        <source>The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.</source>
        <translation>Boş yazıcı yapılandırma dosyası %1 değiştirilemiyor. Yerleşik yazıcı kataloğu kullanılıyor.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 is damaged and could not be moved aside. It was left unchanged; the built-in printer catalogue is used.</source>
        <translation>%1 yazıcı yapılandırma dosyası bozuk ve kenara taşınamadı. Değiştirilmeden bırakıldı; yerleşik yazıcı kataloğu kullanılıyor.</translation>
    </message>
    <message>
        <source>The printer configuration file could not be read and was kept as %1. A new configuration was created from the built-in printer catalogue.</source>
        <translation>Yazıcı yapılandırma dosyası okunamadı ve %1 olarak saklandı. Yerleşik yazıcı kataloğundan yeni bir yapılandırma oluşturuldu.</translation>
    </message>
    <message>
        <source>No file was chosen.</source>
        <translation>Dosya seçilmedi.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Dosya okunamıyor: %1</translation>
    </message>
    <message>
        <source>The printer configuration cannot be read.</source>
        <translation>Yazıcı yapılandırması okunamıyor.</translation>
    </message>
    <message>
        <source>The printer configuration cannot be written: %1</source>
        <translation>Yazıcı yapılandırması yazılamıyor: %1</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigMessageNotifier</name>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Metin etiketi</translation>
    </message>
    <message>
        <source>warnning</source>
        <translation>uyarı</translation>
    </message>
    <message>
        <source>Please login!</source>
        <translation>Lütfen giriş yapın!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Bulut adresi güvenilir değil; açılmadı.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterNet</name>
    <message>
        <source>The IP address is invalid.</source>
        <translation>IP adresi geçersiz.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
    <message>
        <source>Connecting %1...</source>
        <translation>%1 bağlanıyor...</translation>
    </message>
    <message>
        <source>Connecting. Please wait...</source>
        <translation>Bağlanıyor. Lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Failed to connect the printer.
Please check IP Address or your printer&apos;s network.</source>
        <translation>Yazıcıya bağlanılamadı.
Lütfen IP adresini veya yazıcının ağını kontrol edin.</translation>
    </message>
    <message>
        <source>The printer type is not match.
Please select other printer.</source>
        <translation>Yazıcı türü eşleşmiyor.
Lütfen başka bir yazıcı seçin.</translation>
    </message>
    <message>
        <source>Failed to login the selected printer.
Please check your printer and network.</source>
        <translation>Seçili yazıcıda oturum açılamadı.
Lütfen yazıcıyı ve ağı kontrol edin.</translation>
    </message>
    <message>
        <source>The printer has exist. 
 sn:</source>
        <translation>Yazıcı zaten var.
 Seri no:</translation>
    </message>
    <message>
        <source>Printer added successfully.</source>
        <translation>Yazıcı başarıyla eklendi.</translation>
    </message>
    <message>
        <source>connection successful!</source>
        <translation>Bağlantı başarılı!</translation>
    </message>
    <message>
        <source>Network error.Check your printer&apos;s network connection and try again</source>
        <translation>Ağ hatası. Yazıcının ağ bağlantısını kontrol edip tekrar deneyin</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Aranıyor...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Yenile</translation>
    </message>
    <message>
        <source>Scanning files. Please wait...</source>
        <translation>Dosyalar taranıyor. Lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Failed to get slice in your Printer.</source>
        <translation>Yazıcınızdaki dilim alınamadı.</translation>
    </message>
    <message>
        <source>No slice file Found.</source>
        <translation>Dilim dosyası bulunamadı.</translation>
    </message>
    <message>
        <source>No printer found.</source>
        <translation>Yazıcı bulunamadı.</translation>
    </message>
    <message>
        <source>Failed to delete slice file in the selected printer.
Please check your printer and network.</source>
        <translation>Seçili yazıcıdaki dilim dosyası silinemedi.
Lütfen yazıcıyı ve ağı kontrol edin.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this printer ?</source>
        <translation>Bu yazıcıyı silmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Printer list is empty</source>
        <translation>Yazıcı listesi boş</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this slice ?</source>
        <translation>Bu dilimi silmek istediğinizden emin misiniz?</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterReconciler</name>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Bilinmeyen yazıcı:</translation>
    </message>
    <message>
        <source>The printer %1 of the project has settings no printer can have; it was not added.</source>
        <translation>Projedeki %1 yazıcısının ayarları hiçbir yazıcıda olamaz; eklenmedi.</translation>
    </message>
    <message>
        <source>The project was made for a %1 with other dimensions; the configured printer was kept.</source>
        <translation>Proje farklı boyutlara sahip bir %1 için yapılmış; yapılandırılmış yazıcı korundu.</translation>
    </message>
    <message>
        <source>The current material：</source>
        <translation>Geçerli malzeme:</translation>
    </message>
    <message>
        <source> does not exist in the Profile list. Please select one manually.</source>
        <translation> profil listesinde yok. Lütfen elle bir profil seçin.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterSearch</name>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Printers on the network cannot be searched: the DNS-SD service (avahi-daemon) does not answer on this computer (error %1).
Add the printer by its address instead.</source>
        <translation>Ağdaki yazıcılar aranamıyor: DNS-SD hizmeti (avahi-daemon) bu bilgisayarda yanıt vermiyor (hata %1).
Yazıcıyı adresiyle ekleyin.</translation>
    </message>
</context>
<context>
    <name>OrvoProfileEditForm</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Katman kalınlığı:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>İlk katmanlar:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Geçiş katmanları:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Pozlama süresi:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>sn</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Soğuma süresi:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Motor hızı:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/dk</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Yükselme yüksekliği:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>İç çekme:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Dış çekme:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Kenar yumuşatma:</translation>
    </message>
    <message>
        <source>Grey Level:</source>
        <translation>Gri düzeyi:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Görüntü bulanıklığı:</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>Çekirdek boyutu:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>X kaydırma:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Y kaydırma:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Z kaydırma:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED gücü:</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>Para birimi:</translation>
    </message>
    <message>
        <source>Resin Density:</source>
        <translation>Reçine yoğunluğu:</translation>
    </message>
    <message>
        <source>Resin Cost:</source>
        <translation>Reçine maliyeti:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Başlangıç:</translation>
    </message>
    <message>
        <source>Interlayer:</source>
        <translation>Katmanlar arası:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Bitiş:</translation>
    </message>
    <message>
        <source>Profile Settings</source>
        <translation>Profil ayarları</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Yazdır</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Reçine</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>G kodu</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Yeni</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>İçe aktar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Dışa aktar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Göster</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Gizle</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Before Light</source>
        <translation>Işık öncesi</translation>
    </message>
    <message>
        <source>After Light</source>
        <translation>Işık sonrası</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Her ikisi</translation>
    </message>
    <message>
        <source>Before Down</source>
        <translation>İnmeden önce</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Değişiklikleri kaydetmek istiyor musunuz?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>The profile cannot be deleted. At least one profile is required.</source>
        <translation>Profil silinemez. En az bir profil gerekli.</translation>
    </message>
    <message>
        <source>The profile name is not valid.</source>
        <translation>Profil adı geçersiz.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Yapılandırma dosyası (*.ocfg)</translation>
    </message>
    <message>
        <source>The default profile cannot be deleted!</source>
        <translation>Varsayılan profil silinemez!</translation>
    </message>
    <message>
        <source>The imported profile&apos;s Manufacturer is %u. Are you sure you want to import it and switch to %u?</source>
        <translation>İçe aktarılan profilin üreticisi %u. İçe aktarıp %u üreticisine geçmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Replace or Skip Files</source>
        <translation>Dosyaları değiştir veya atla</translation>
    </message>
    <message>
        <source>The destination has %n files with the same names</source>
        <translation>Hedefte aynı adlı %n dosya var</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Değiştir</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Atla</translation>
    </message>
    <message>
        <source>The profiles could not be exported to %1: %2</source>
        <translation>Profiller %1 konumuna aktarılamadı: %2</translation>
    </message>
    <message>
        <source>The profiles could not be imported from %1: %2</source>
        <translation>Profiller %1 konumundan içe aktarılamadı: %2</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>Yeni profil</translation>
    </message>
    <message>
        <source>the printer configuration cannot take them.</source>
        <translation>yazıcı yapılandırması bunları alamıyor.</translation>
    </message>
</context>
<context>
    <name>OrvoReadSLC</name>
    <message>
        <source>Slice not found!</source>
        <translation>Dilim bulunamadı!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Dilim yok</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Dilimi kaydet</translation>
    </message>
</context>
<context>
    <name>OrvoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>Alt düzleme hizala</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Döndürmeyi sıfırla</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Döndürme</translation>
    </message>
</context>
<context>
    <name>OrvoSTLExport</name>
    <message>
        <source>Saving</source>
        <translation>Kaydediliyor</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2 triangles are more than an STL file can hold.</source>
        <translation>%1 yazılamıyor: %2 üçgen, bir STL dosyasının alabileceğinden fazla.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 açılamıyor: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 yazılamadı: %2</translation>
    </message>
</context>
<context>
    <name>OrvoScanDentalModelReapairForm</name>
    <message>
        <source>Repair</source>
        <translation>Onar</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Üç Nokta</translation>
    </message>
    <message>
        <source>Horizontal Plane</source>
        <translation>Yatay Düzlem</translation>
    </message>
    <message>
        <source>Base-Height</source>
        <translation>Taban Yüksekliği</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
</context>
<context>
    <name>OrvoSceneExporter</name>
    <message>
        <source>Saving</source>
        <translation>Kaydediliyor</translation>
    </message>
    <message>
        <source>The archive cannot be created.</source>
        <translation>Arşiv oluşturulamıyor.</translation>
    </message>
    <message>
        <source>The archive entry cannot be created.</source>
        <translation>Arşiv girdisi oluşturulamıyor.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Dosya yazılamıyor.</translation>
    </message>
</context>
<context>
    <name>OrvoSendLocalSlices</name>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
    <message>
        <source>Slice File: %1.is not exit.Please slice first.</source>
        <translation>Dilim dosyası %1 yok. Lütfen önce dilimleyin.</translation>
    </message>
    <message>
        <source>Failed to connect the printer:%1.
Please check Network and try again.</source>
        <translation>Yazıcıya bağlanılamadı: %1.
Lütfen ağı kontrol edip tekrar deneyin.</translation>
    </message>
    <message>
        <source>Failed to log in the printer:%1.
Please check Network and try again.</source>
        <translation>Yazıcıda oturum açılamadı: %1.
Lütfen ağı kontrol edip tekrar deneyin.</translation>
    </message>
    <message>
        <source>Failed to get remote file list form selected printer.</source>
        <translation>Seçili yazıcıdan dosya listesi alınamadı.</translation>
    </message>
    <message>
        <source>Failed to delete slice file [ %1 ]</source>
        <translation>Dilim dosyası [ %1 ] silinemedi</translation>
    </message>
    <message>
        <source>Failed to send slice to your printer:%1.
Please check network and try again.</source>
        <translation>Dilim yazıcıya gönderilemedi: %1.
Lütfen ağı kontrol edip tekrar deneyin.</translation>
    </message>
    <message>
        <source>Slice has been send to your printer:%1 successfully.</source>
        <translation>Dilim yazıcıya başarıyla gönderildi: %1.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled.</source>
        <translation>Dilimin yazıcıya gönderimi iptal edildi: %1.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.</source>
        <translation>Dilimin yazıcıya gönderimi iptal edildi: %1; yarım kalan dosya silinemedi.</translation>
    </message>
    <message>
        <source>The partial file %1 could not be removed from the printer.</source>
        <translation>Yarım kalan %1 dosyası yazıcıdan silinemedi.</translation>
    </message>
    <message>
        <source>The printer answered: %1</source>
        <translation>Yazıcının yanıtı: %1</translation>
    </message>
    <message>
        <source>The printer took longer than %1 s for this step (slower than %2 KiB/s).</source>
        <translation>Yazıcı bu adım için %1 sn&apos;den uzun sürdü (%2 KiB/s&apos;den yavaş).</translation>
    </message>
</context>
<context>
    <name>OrvoSizeSetWin</name>
    <message>
        <source>Scale: </source>
        <translation>Ölçek: </translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Birimler:</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>Ölçeği sıfırla</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Orantılı ölçekleme</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>inç</translation>
    </message>
</context>
<context>
    <name>OrvoSlice2DView</name>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
</context>
<context>
    <name>OrvoSliceView</name>
    <message>
        <source>3D Viewer</source>
        <translation>3B Görüntüleyici</translation>
    </message>
    <message>
        <source>Loading Slice File</source>
        <translation>Dilim dosyası yükleniyor</translation>
    </message>
    <message>
        <source>Loading SLC File</source>
        <translation>SLC dosyası yükleniyor</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
Error:%1</source>
        <translation>Dilim dosyası okunurken bir hata oluştu.
Hata: %1</translation>
    </message>
    <message>
        <source>An error occurred while reading SLC file.</source>
        <translation>SLC dosyası okunurken bir hata oluştu.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
    <message>
        <source>This operation occupies too much resources and may cause the operation to freeze.</source>
        <translation>Bu işlem çok fazla kaynak kullanıyor ve donmaya neden olabilir.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
The image of layer %1 is damaged and cannot be read.
Error:%2</source>
        <translation>Dilim dosyası okunurken bir hata oluştu.
%1. katmanın görüntüsü hasarlı ve okunamıyor.
Hata: %2</translation>
    </message>
</context>
<context>
    <name>OrvoSliceWoker</name>
    <message>
        <source>Preprocessing</source>
        <translation>Ön işleme</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Dilimleniyor</translation>
    </message>
</context>
<context>
    <name>OrvoSpliteView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Kes</translation>
    </message>
    <message>
        <source>Keep Lower</source>
        <translation>Alt kısmı koru</translation>
    </message>
    <message>
        <source>Keep Upper</source>
        <translation>Üst kısmı koru</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Üç nokta</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Düzlem</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Konum</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Döndür</translation>
    </message>
</context>
<context>
    <name>OrvoSupportManager</name>
    <message>
        <source>Generate supports</source>
        <translation>Destek oluştur</translation>
    </message>
    <message>
        <source>Remove supports</source>
        <translation>Destekleri kaldır</translation>
    </message>
    <message>
        <source>Delete supports</source>
        <translation>Destekleri sil</translation>
    </message>
    <message>
        <source>Add support</source>
        <translation>Destek ekle</translation>
    </message>
    <message>
        <source>Turn support heads</source>
        <translation>Destek başlarını döndür</translation>
    </message>
    <message>
        <source>Select support</source>
        <translation>Destek seç</translation>
    </message>
    <message>
        <source>Select supports</source>
        <translation>Destekleri seç</translation>
    </message>
</context>
<context>
    <name>OrvoSupportUIContainer</name>
    <message>
        <source>Supports</source>
        <translation>Destekler</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>Destek düzenleme yardımına bakın</translation>
    </message>
    <message>
        <source>Edit Supports</source>
        <translation>Destekleri düzenle</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>Ağaç</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Tekli</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>Sekizgen</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Gelişmiş</translation>
    </message>
</context>
<context>
    <name>RepairModel</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Repair Model</source>
        <translation>Modeli onar</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Only small holes</source>
        <translation>Yalnızca küçük delikler</translation>
    </message>
    <message>
        <source>Invert Model</source>
        <translation>Modeli ters çevir</translation>
    </message>
</context>
<context>
    <name>RightTools</name>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>The printer list could not be updated.</source>
        <translation>Yazıcı listesi güncellenemedi.</translation>
    </message>
    <message>
        <source>Please select a profile first.</source>
        <translation>Lütfen önce bir profil seçin.</translation>
    </message>
    <message>
        <source>There is no slice at </source>
        <translation>Şurada dilim yok: </translation>
    </message>
    <message>
        <source> and your print may fail.Please re-check your model,and try again.</source>
        <translation> ve baskı başarısız olabilir. Lütfen modeli yeniden kontrol edip tekrar deneyin.</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>Sistem bölümünde yeterli alan yok.</translation>
    </message>
    <message>
        <source>A support part could not be built, so the supports cannot be sliced. Generate the supports again.</source>
        <translation>Bir destek parçası oluşturulamadı, bu yüzden destekler dilimlenemiyor. Destekleri yeniden oluşturun.</translation>
    </message>
    <message>
        <source>The layer thickness of the profile or the screen of the printer cannot be used for slicing. Please check the profile and the printer.</source>
        <translation>Profilin katman kalınlığı veya yazıcının ekranı dilimleme için kullanılamıyor. Lütfen profili ve yazıcıyı kontrol edin.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; cannot be sliced: its value %2 is %3. Please correct it in the profile editor.</source>
        <translation>&quot;%1&quot; profili dilimlenemiyor: %2 değeri %3. Lütfen profil düzenleyicide düzeltin.</translation>
    </message>
    <message>
        <source>The SLC layer thicknes:%1 is inconsistent with the current profile.
Are you sure to continue saving slice?</source>
        <translation>SLC katman kalınlığı %1 geçerli profille uyuşmuyor.
Dilimi kaydetmeye devam etmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Slice not found or Printer not found, please slice a model first</source>
        <translation>Dilim veya yazıcı bulunamadı, lütfen önce bir model dilimleyin</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Dilim yok</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Dilimi kaydet</translation>
    </message>
    <message>
        <source>The printer has no pixel size, so the slice cannot be saved. Please choose another printer.</source>
        <translation>Yazıcının piksel boyutu yok, bu yüzden dilim kaydedilemiyor. Lütfen başka bir yazıcı seçin.</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>Lütfen önce bir yazıcı seçin.</translation>
    </message>
    <message>
        <source>Slice file is empty.Please slice model first.</source>
        <translation>Dilim dosyası boş. Lütfen önce modeli dilimleyin.</translation>
    </message>
    <message>
        <source>No printer connected. Please add a printer first.</source>
        <translation>Bağlı yazıcı yok. Lütfen önce bir yazıcı ekleyin.</translation>
    </message>
    <message>
        <source>Please slice first.</source>
        <translation>Lütfen önce dilimleyin.</translation>
    </message>
    <message>
        <source>File is sending.Please try again later</source>
        <translation>Dosya gönderiliyor. Lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Yükleniyor</translation>
    </message>
    <message>
        <source>The printer %1 could not be added: the printer configuration %2 cannot be changed.</source>
        <translation>%1 yazıcısı eklenemedi: %2 yazıcı yapılandırması değiştirilemiyor.</translation>
    </message>
    <message>
        <source>The printer %1 could not be removed: the printer configuration %2 cannot be changed.</source>
        <translation>%1 yazıcısı kaldırılamadı: %2 yazıcı yapılandırması değiştirilemiyor.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Çoğalt</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X aynala</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y aynala</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z aynala</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Tablaya indir</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Ortala</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Katman kalınlığı:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Katmanlar:</translation>
    </message>
    <message>
        <source>Estimated Time:</source>
        <translation>Tahmini süre:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Hacim:</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>İlk katmanlar:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Geçiş katmanları:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Pozlama süresi:</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Soğuma süresi:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Motor hızı:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Yükselme yüksekliği:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>İç çekme:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Dış çekme:</translation>
    </message>
    <message>
        <source>Initial Exposure Time:</source>
        <translation>İlk pozlama süresi:</translation>
    </message>
    <message>
        <source>Initial Cool Down Time:</source>
        <translation>İlk soğuma süresi:</translation>
    </message>
    <message>
        <source>Initial Motor Speed:</source>
        <translation>İlk motor hızı:</translation>
    </message>
    <message>
        <source>Initial Rise Height:</source>
        <translation>İlk yükselme yüksekliği:</translation>
    </message>
    <message>
        <source>Initial Shrink Internal:</source>
        <translation>İlk iç çekme:</translation>
    </message>
    <message>
        <source>Initial Shrink External:</source>
        <translation>İlk dış çekme:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>X kaydırma:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Y kaydırma:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Z kaydırma:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Kenar yumuşatma:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Görüntü bulanıklığı:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED gücü:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> Model listesi</translation>
    </message>
    <message>
        <source> Printers</source>
        <translation> Yazıcılar</translation>
    </message>
    <message>
        <source> Profiles</source>
        <translation> Profiller</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Yazıcı</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Üretici</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Dilimle</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Gönder</translation>
    </message>
</context>
<context>
    <name>orvoHollow</name>
    <message>
        <source>Hollowing model</source>
        <translation>Model boşaltılıyor</translation>
    </message>
    <message>
        <source>Nothing hollowed: the model has no interior at a wall thickness of %1 mm.</source>
        <translation>Hiçbir şey boşaltılmadı: %1 mm duvar kalınlığında modelin iç hacmi yok.</translation>
    </message>
    <message>
        <source>The model is too large to hollow at a wall thickness of %1 mm: it would need about %2 MB of memory, more than the %3 MB allowed.</source>
        <translation>Model, %1 mm duvar kalınlığında boşaltılamayacak kadar büyük: yaklaşık %2 MB bellek gerekir, bu da izin verilen %3 MB sınırını aşıyor.</translation>
    </message>
</context>
</TS>
