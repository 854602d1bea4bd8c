#ifndef SCHOLIX_EXPORTER_H
#define SCHOLIX_EXPORTER_H
//------------------------------------------------------------------------------
//  Exporter (class "exporter", one per level): a consumer that, while its
//  transport network reaches the level's border and it works, raises the
//  demand and with it the selling price of every product (the sales
//  bonus). Air and river transport are always connected; rail needs a
//  track channel, road a street channel that reaches the border.
//------------------------------------------------------------------------------
#include "scholix/buildings/consumer.h"

class Exporter : public Consumer {
public:
    enum TransportType {
        Air = 0,
        Rail = 1,
        River = 2,
        Road = 3,
        NumTransportTypes = 4,
        InvalidTransportType = 5,
    };

    Exporter();
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual void ConnectToChannels() override;
    virtual xString GetStatusInfoLine(vector4& color) override;
    virtual int ComputeWorkState() override;
    virtual xString GetStatusLine() override;

    // "air", "rail", "river", "road"; any other name is the invalid type.
    static int StringToTransportType(const char* name);
    // The name of a valid type; fatal for any other.
    static const char* TransportTypeToString(int type);
    static bool ValidTransportType(int type) { return (type >= 0) && (type < NumTransportTypes); }

    void SetTransportType(int type);
    int GetTransportType() const { return this->transportType; }
    // Whether the network of that transport type reaches the border.
    bool HasBorderConnection(int type) const;
    bool GetBorderConnection() const { return this->borderConnection; }
    // Connected and working.
    bool IsExporting();

private:
    bool borderConnection;
    int transportType;
};

#endif
