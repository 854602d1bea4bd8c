#ifndef X_INPUTDEVICE_H
#define X_INPUTDEVICE_H
//------------------------------------------------------------------------------
//  xInputDevice: turns the raw data of one physical device into input
//  events and describes its channels below "/sys/share/input/devs".
//
//  Every axis i is split into the half-axes 2i (negative) and 2i + 1
//  (positive), each reported as a value of 0 or more; the half-axis k also
//  acts as the virtual button (number of buttons) + k, down while its value
//  is positive. Per frame the back end calls BeginFrame, then OnAxis,
//  OnButton or OnPov for every data item, then EndFrame.
//------------------------------------------------------------------------------
#include "util/xnode.h"

class xKernelServer;
class xInputServer;
class xRoot;

class xInputDevice {
public:
    xInputDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons, int numPovs);
    virtual ~xInputDevice();

    // Describes the device's channels below the directory.
    virtual void Export(xRoot* dir);
    virtual void BeginFrame();
    virtual void OnAxis(int axis, int raw);
    virtual void OnButton(int button, bool pressed);
    virtual void OnPov(int pov, int raw);
    virtual void EndFrame();

    void SetAxisRange(int minimum, int maximum)
    {
        this->axisMin = minimum;
        this->axisMax = maximum;
    }
    int GetAxisMin() const { return this->axisMin; }
    int GetAxisMax() const { return this->axisMax; }
    int GetNumber() const { return this->number; }
    int GetNumAxes() const { return this->numAxes; }
    int GetNumButtons() const { return this->numButtons; }
    int GetNumPovs() const { return this->numPovs; }
    int GetNumValues() const { return this->numValues; }
    float GetValue(int index) const;

    // The back end's record that feeds this device.
    void SetDeviceRecord(void* rec) { this->deviceRecord = rec; }
    void* GetDeviceRecord() const { return this->deviceRecord; }

    xNode* GetNode() { return &this->node; }
    static xInputDevice* FromNode(xNode* n) { return n ? static_cast<xInputDevice*>(n->GetPtr()) : nullptr; }

protected:
    virtual void ExportAxis(int devId, const char* chnName, int halfAxis);
    virtual void ExportButton(int devId, const char* chnName, int button);
    virtual void PutAxisEvent(int devId, int halfAxis, float value);
    virtual void PutButtonDownEvent(int devId, int button);
    virtual void PutButtonUpEvent(int devId, int button);
    // Down when the value turns positive, up when it returns to 0.
    virtual void PutVirtualButtonEvent(int devId, int button, float oldValue, float newValue);

    void AllocValueStore(int s);
    void SetValue(int index, float v);
    // The shared channel layout of the relative mouse and the joystick:
    // "<prefix><number>/channels" with the axes, the buttons and (when
    // `withPovs`) the POVs.
    void ExportChannels(xRoot* dir, const char* prefix, int devId, bool withPovs);
    // Posts the axis events and virtual button events of the half-axes
    // first .. first + n - 1 and stores their new values.
    void SetHalfAxes(int devId, int first, const float* values, int n);

    xNode node;
    xKernelServer* kernelServer;
    xInputServer* inputServer;
    int number;
    int axisMin;
    int axisMax;
    int numAxes;
    int numButtons;
    int numPovs;
    int numValues;
    float* valueStore;
    void* deviceRecord;

private:
    xInputDevice(const xInputDevice&) = delete;
    xInputDevice& operator=(const xInputDevice&) = delete;
};

#endif
